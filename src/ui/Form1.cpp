#include "Form1.h"

#include "FileDialogs.h"
#include "FilePage.h"
#include "Form3.h"
#include "MakerLinks.h"
#include "OutputFolderFrame.h"
#include "ShellService.h"
#include "SourceFileList.h"
#include "Twips.h"
#include "WidgetMessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>

namespace {

enum Page {
    FilesPage = 0,
    ChainByNamePage = 1,
    ChainAllPage = 2,
    InsertPage = 3,
    AboutPage = 4,
    LegendPage = 5,
    SumByNamePage = 6
};

// The page each navigation item shows; -1 for headings and the maker link.
constexpr int pageOfItem[] = {FilesPage,  -1, SumByNamePage, ChainByNamePage, -1, ChainAllPage,
                              InsertPage, -1, AboutPage,     LegendPage,      -1};
constexpr int makerLinkItem = 10;
constexpr int sheetPositions = 31;

template <class W> W *named(W *widget, const char *name, QRect place)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

QListWidget *checkList(QWidget *parent, const char *name, QRect place)
{
    return named(new QListWidget(parent), name, place);
}

QComboBox *rowCountPicker(QWidget *parent, const char *name, QRect place)
{
    auto *combo = named(new QComboBox(parent), name, place);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QRadioButton *option(QWidget *parent, const char *name, const QString &text, QRect place)
{
    return named(new QRadioButton(text, parent), name, place);
}

QLabel *label(QWidget *parent, const QString &text, QRect place)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(place);
    return l;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &title, QRect place)
{
    return named(new QGroupBox(title, parent), name, place);
}

QListWidgetItem *untickedRow(const QString &text, QListWidget *list)
{
    auto *row = new QListWidgetItem(text, list);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
    return row;
}

} // namespace

Form1::Form1(Services services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("Form1"));
    if (!m_services.messages) {
        m_ownMessages = std::make_unique<WidgetMessageService>(this);
        m_services.messages = m_ownMessages.get();
    }
    if (!m_services.shell) {
        m_ownShell = std::make_unique<DesktopShellService>();
        m_services.shell = m_ownShell.get();
    }
    if (!m_services.dialogs) {
        m_ownDialogs = std::make_unique<QtFileDialogs>();
        m_services.dialogs = m_ownDialogs.get();
    }
    if (!m_services.endProgram)
        m_services.endProgram = [] { QCoreApplication::quit(); };

    buildWindow();
    load();
    Form3::setMainWindowShower([self = QPointer<Form1>(this)] {
        if (self)
            self->show();
    });
}

Form1::~Form1() = default;

QStringList Form1::navigationItems()
{
    return {
        QStringLiteral("选择文件"),
        QStringLiteral("财务报表功能"),
        QStringLiteral("    按表名合并（数据求和）"),
        QStringLiteral("    按表名合并（数据接龙）"),
        QStringLiteral("一般功能"),
        QStringLiteral("    模糊合并文件（数据接龙，不区分表名）"),
        QStringLiteral("    合并文件（表格依次插入合并文件中）"),
        QStringLiteral("其他"),
        QStringLiteral("    关于墨桐软件"),
        QStringLiteral("    说明图例"),
        QStringLiteral("墨桐软件"),
    };
}

SourceFileList *Form1::sourceList() const
{
    return m_filePage->sourceList();
}

QString Form1::outputFolder() const
{
    return m_filePage->outputFrame()->outputFolder();
}

void Form1::buildWindow()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    QFont uiFont(QStringLiteral("Noto Sans CJK SC"));
    uiFont.setPointSize(9);
    setFont(uiFont);
    // Frames with their caption set into the top border line, so that the
    // places inside them count from the frame's top edge.
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }"));

    auto *client = new QWidget(this);
    client->setFixedSize(twips::px(14580), twips::px(7845));
    setCentralWidget(client);

    buildMenu();
    buildPages(client);
    buildOptionFrames(client);
    buildNavigation(client);

    // A fixed single border: the window keeps its size.
    adjustSize();
    setFixedSize(sizeHint());
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void Form1::buildMenu()
{
    auto add = [this](const char *name, const QString &text) {
        QAction *action = menuBar()->addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    connect(add("lianxi", QStringLiteral("QQ联系")), &QAction::triggered, this,
            [this] { m_services.shell->open(MakerLinks::messengerChat()); });
    connect(add("view", QStringLiteral("查看报表")), &QAction::triggered, this, &Form1::showProgressWindow);
    connect(add("visit", QStringLiteral("访问我们")), &QAction::triggered, this,
            [this] { m_services.shell->open(MakerLinks::webPage()); });
    connect(add("exit", QStringLiteral("退出")), &QAction::triggered, this, &Form1::endProgram);

    add("help", QStringLiteral("帮助"))->setVisible(false);
    add("about", QStringLiteral("关于"))->setVisible(false);
    QAction *viewfile = add("viewfile", QStringLiteral("查看合并文件"));
    viewfile->setVisible(false);
    viewfile->setEnabled(false);
    connect(viewfile, &QAction::triggered, this, [this] { m_filePage->outputFrame()->openOutputFolder(); });
}

void Form1::buildNavigation(QWidget *client)
{
    m_list12 = named(new QListWidget(client), "List12", twips::rect(120, 120, 4095, 7530));
    QPalette colours = m_list12->palette();
    colours.setColor(QPalette::Base, QColor(0, 0, 128));
    colours.setColor(QPalette::Text, QApplication::palette("QMenu").color(QPalette::Window));
    m_list12->setPalette(colours);
    QFont navFont(QStringLiteral("Noto Sans CJK SC"));
    navFont.setPointSizeF(10.5);
    m_list12->setFont(navFont);
    // It lies over the left edge of the pages.
    m_list12->raise();
    connect(m_list12, &QListWidget::currentRowChanged, this, &Form1::navigate);
}

void Form1::buildPages(QWidget *client)
{
    m_sstab1 = named(new QStackedWidget(client), "SSTab1", twips::rect(3840, 120, 10695, 6855));

    // The file page fills and empties lists of the merge pages: build
    // those first.
    QWidget *chainByName = buildChainByNamePage();
    QWidget *chainAll = buildChainAllPage();
    QWidget *insert = buildInsertPage();
    auto *about = new QWidget;
    QWidget *legend = buildLegendPage();
    QWidget *sumByName = buildSumByNamePage();

    FilePage::Services services{m_services.paths, m_services.dialogs, m_services.messages, m_services.shell};
    FilePage::SheetLists lists{m_list2, m_caiwu0, m_sheetchoose, m_biaotoulist, m_biaoweilist};
    m_filePage = new FilePage(services, lists);

    for (QWidget *page : {static_cast<QWidget *>(m_filePage), chainByName, chainAll, insert, about, legend, sumByName})
        m_sstab1->addWidget(page);
}

QWidget *Form1::buildChainByNamePage()
{
    auto *page = new QWidget;
    auto *box = named(new QGroupBox(page), "Frame1", twips::rect(480, 150, 9975, 6255));
    m_list2 = checkList(page, "List2", twips::rect(690, 630, 2655, 5655));
    m_list2->raise();
    m_sheetchoose = checkList(box, "sheetchoose", twips::rect(3720, 480, 2655, 4755));
    label(box, QStringLiteral("表头行数"), twips::rect(6360, 240, 855, 255));
    m_combo2 = rowCountPicker(box, "Combo2", twips::rect(7320, 240, 735, 315));
    m_biaotoulist = checkList(box, "biaotoulist", twips::rect(6360, 480, 1695, 4755));
    label(box, QStringLiteral("表尾行数"), twips::rect(8160, 240, 855, 255));
    m_combo3 = rowCountPicker(box, "Combo3", twips::rect(9000, 240, 735, 315));
    m_biaoweilist = checkList(box, "biaoweilist", twips::rect(8040, 480, 1695, 4755));
    m_command2 = named(new QPushButton(QStringLiteral("全选"), box), "Command2", twips::rect(3720, 5280, 1335, 855));
    m_command3 = named(new QPushButton(QStringLiteral("全不选"), box), "Command3", twips::rect(5040, 5280, 1335, 855));
    m_command1 =
        named(new QPushButton(QStringLiteral("开始合并"), box), "Command1", twips::rect(8040, 5280, 1695, 855));
    return page;
}

QWidget *Form1::buildChainAllPage()
{
    auto *page = new QWidget;
    auto *box = named(new QGroupBox(page), "Frame9", twips::rect(450, 150, 9855, 6255));
    m_jielonglist = checkList(box, "jielonglist", twips::rect(240, 360, 6375, 5655));
    QGroupBox *frame10 = frame(box, "Frame10", QStringLiteral("选择工作表"), twips::rect(6720, 240, 2895, 1215));
    m_quanbu = option(frame10, "quanbu", QStringLiteral("全部工作表"), twips::rect(120, 360, 1815, 255));
    m_bufen = option(frame10, "bufen", QStringLiteral("部分工作表"), twips::rect(120, 840, 1935, 255));
    QGroupBox *frame4 = frame(box, "Frame4", QStringLiteral("参数设置"), twips::rect(6720, 1680, 2895, 2295));
    label(frame4, QStringLiteral("表头行数："), twips::rect(240, 360, 1095, 255));
    m_combo4 = rowCountPicker(frame4, "Combo4", twips::rect(1320, 360, 1455, 315));
    label(frame4, QStringLiteral("表尾行数："), twips::rect(240, 960, 1095, 255));
    m_combo5 = rowCountPicker(frame4, "Combo5", twips::rect(1320, 840, 1455, 315));
    return page;
}

QWidget *Form1::buildInsertPage()
{
    auto *page = new QWidget;
    named(new QGroupBox(page), "Frame18", twips::rect(450, 150, 9735, 6255));
    m_charulist = checkList(page, "charulist", twips::rect(570, 390, 4935, 5880));
    QGroupBox *frame17 = frame(page, "Frame17", QStringLiteral("选择工作表"), twips::rect(5610, 360, 4455, 4935));
    m_quanbu0 = option(frame17, "quanbu0", QStringLiteral("全部工作表"), twips::rect(240, 480, 1575, 255));
    m_bufen0 = option(frame17, "bufen0", QStringLiteral("部分工作表"), twips::rect(240, 1080, 1695, 255));
    return page;
}

QWidget *Form1::buildLegendPage()
{
    auto *page = new QWidget;
    auto *frame23 = named(new QGroupBox(page), "Frame23", twips::rect(690, 390, 9375, 5295));
    QGroupBox *frame24 = frame(frame23, "Frame24", QStringLiteral("图例选择"), twips::rect(240, 4200, 8655, 975));
    m_option7 = option(frame24, "Option7", QStringLiteral("按表求和功能"), twips::rect(360, 480, 1935, 255));
    return page;
}

QWidget *Form1::buildSumByNamePage()
{
    auto *page = new QWidget;
    m_caiwu0 = checkList(page, "caiwu0", twips::rect(690, 390, 4065, 5880));
    m_caiwu1 = checkList(page, "caiwu1", twips::rect(5820, 390, 4605, 5100));
    return page;
}

void Form1::buildOptionFrames(QWidget *client)
{
    // The paste mode and the empty-row mode are read by the merges when
    // they start; choosing one does nothing by itself.
    QGroupBox *frame20 = frame(client, "Frame20", QStringLiteral("合并设置"), twips::rect(4200, 7080, 5655, 615));
    m_shujugs = option(frame20, "shujugs", QStringLiteral("合并表保留公式和数值"), twips::rect(960, 270, 2600, 255));
    m_shuju = option(frame20, "shuju", QStringLiteral("合并表仅保留数值"), twips::rect(3600, 270, 1980, 255));
    QGroupBox *frame21 = frame(client, "Frame21", QStringLiteral("合并表的空行"), twips::rect(9960, 7080, 4575, 615));
    m_baoliu = option(frame21, "baoliu", QStringLiteral("保留"), twips::rect(1440, 270, 1100, 255));
    m_quchu = option(frame21, "quchu", QStringLiteral("去除"), twips::rect(2640, 270, 1100, 255));
}

void Form1::load()
{
    // No item is made current, so nothing is navigated to.
    {
        const QSignalBlocker quiet(m_list12);
        m_list12->addItems(navigationItems());
        m_list12->setCurrentIndex(QModelIndex());
    }
    m_option7->setChecked(true);
    m_baoliu->setChecked(true);
    m_sstab1->setCurrentIndex(FilesPage);
    m_shujugs->setChecked(true);
    OutputFolderFrame *output = m_filePage->outputFrame();
    output->chooseDefault();
    output->setOutputFolder(m_services.paths.outFolder());
    setWindowTitle(QStringLiteral("墨桐财务报表合并软件 Zentabo1.0"));

    for (int n = 0; n < sheetPositions; ++n) {
        const QString number = QString::number(n);
        for (QComboBox *combo : {m_combo2, m_combo3, m_combo4, m_combo5})
            combo->addItem(number);
        const QString position = QStringLiteral("第-%1-工作表").arg(n + 1);
        untickedRow(position, m_jielonglist);
        untickedRow(position, m_charulist);
    }
    m_combo2->setEditText(QStringLiteral("1"));
    m_combo3->setEditText(QStringLiteral("1"));
    m_combo4->setEditText(QStringLiteral("0"));
    m_combo5->setEditText(QStringLiteral("0"));

    m_quanbu->setChecked(true);
    m_quanbu0->setChecked(true);
    m_jielonglist->setEnabled(false);
    m_charulist->setEnabled(false);

    output->chooseDefault();
    for (QPushButton *b : {m_command1, m_command2, m_command3})
        b->setEnabled(true);

    SourceFileList *list1 = m_filePage->sourceList();
    list1->setHorizontalExtent(FilePage::startExtent);
    // Over everything else of its frame, the output folder frame included.
    list1->raise();
}

void Form1::navigate(int item)
{
    if (item < 0 || item >= int(std::size(pageOfItem)))
        return;
    if (pageOfItem[item] >= 0)
        m_sstab1->setCurrentIndex(pageOfItem[item]);
    if (item == makerLinkItem)
        m_services.shell->open(MakerLinks::webPage());
    if (item != FilesPage)
        m_filePage->sourceList()->removeUnticked();
}

void Form1::showProgressWindow()
{
    Form3::instance()->showModeless();
}

void Form1::endProgram()
{
    m_services.endProgram();
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->accept();
    endProgram();
}
