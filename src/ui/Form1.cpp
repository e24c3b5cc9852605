/*
 * Builds the main window from its parts and wires them together: the navigation list picks pages
 * in a stack, the file page supplies the source list and output folder, and each merge page's
 * request goes to one launcher with settings gathered at request time. The constructor's order
 * matters. Missing services are replaced with owned defaults first. The launcher is made before
 * the window. Pages exist before load() sets defaults. Hidden commands come last because they look
 * controls up by object name. Closing the window ends the program through the endProgram service.
 */
#include "Form1.h"

#include "AboutPage.h"
#include "ChainAllPage.h"
#include "ChainByNamePage.h"
#include "FileDialogs.h"
#include "FilePage.h"
#include "Form3.h"
#include "HiddenCommands.h"
#include "InsertPage.h"
#include "LegendPage.h"
#include "MakerLinks.h"
#include "MergeLauncher.h"
#include "OutputFolderFrame.h"
#include "PageControls.h"
#include "ScreenPlacement.h"
#include "ShellService.h"
#include "SourceFileList.h"
#include "SumByNamePage.h"
#include "WidgetMessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>

using namespace pagecontrols;

namespace {

// Stack indices; they hold only because buildPages adds the pages in this same order, so
// reordering either one breaks navigation.
enum Tab {
    FilesTab = 0,
    ChainByNameTab = 1,
    ChainAllTab = 2,
    InsertTab = 3,
    AboutTab = 4,
    LegendTab = 5,
    SumByNameTab = 6
};

// The page each navigation item shows; -1 for headings and the maker link.
constexpr int pageOfItem[] = {FilesTab,  -1, SumByNameTab, ChainByNameTab, -1, ChainAllTab,
                              InsertTab, -1, AboutTab,     LegendTab,      -1};
// Row of the last of the 11 navigation items, which opens the maker's web page rather than showing
// a page.
constexpr int makerLinkItem = 10;
} // namespace

Form1::Form1(Services services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("Form1"));
    // Each missing service is replaced by one this window owns through a unique_ptr, so every
    // later use can dereference the pointer without a check.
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

    // Made after the services are filled, because it is handed the message service by reference,
    // and before buildWindow.
    m_launcher =
        std::make_unique<MergeLauncher>(*this, *m_services.messages, m_services.paths, m_services.engineFactory);
    buildWindow();
    load();
    connectMergeStarts();
    buildHiddenCommands();
    // Form3 keeps this callback in a static, so the QPointer makes a request that arrives after
    // this window is gone do nothing.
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
    // No maximise hint among these, which matches the fixed size set at the end.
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
    // Pages first, then the option frames and last the navigation list, so the list sits above the
    // pages where they overlap: it spans 120 to 4215 across while the pages start at 3840.
    buildPages(client);
    buildOptionFrames(client);
    buildNavigation(client);

    // A fixed single border: the window keeps its size.
    adjustSize();
    // After adjustSize the hint counts the menu bar as well as the fixed client, so the whole
    // window is frozen at that size.
    setFixedSize(sizeHint());
    screenplacement::centre(*this);
}

void Form1::buildMenu()
{
    // Each action goes straight onto the menu bar as a top-level entry with an object name; no
    // drop-down menus are made.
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

    // Help and about stay hidden with no handler; viewfile is hidden and disabled as well, so its
    // handler runs only after something shows and enables it.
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
    // The emitted row is used by navigate as an index into pageOfItem.
    connect(m_list12, &QListWidget::currentRowChanged, this, &Form1::navigate);
}

void Form1::buildPages(QWidget *client)
{
    m_sstab1 = named(new QStackedWidget(client), "SSTab1", twips::rect(3840, 120, 10695, 6855));

    // The file page fills and empties lists of the merge pages: build
    // those first.
    const auto shared = [this] { return sharedSettings(); };
    // The pages get the lambda rather than settings, so sharedSettings runs when a merge is
    // requested and sees the files and options of that moment.
    m_chainByName = new ChainByNamePage(shared, *m_services.messages);
    m_chainAll = new ChainAllPage(shared, *m_services.messages);
    m_insert = new InsertPage(shared);
    QWidget *about = new AboutPage(*m_services.shell);
    m_legendPage = new LegendPage;
    QWidget *legend = m_legendPage;
    m_sumByName = new SumByNamePage(shared);

    FilePage::Services services{m_services.paths, m_services.dialogs, m_services.messages, m_services.shell};
    // The file page fills and clears these: the chain-by-name page's source sheets, chosen sheets,
    // header rows and footer rows, and the sum page's source sheets.
    FilePage::SheetLists lists{m_chainByName->sourceSheets(), m_sumByName->sourceSheets(),
                               m_chainByName->chosenSheets(), m_chainByName->headerRows(), m_chainByName->footerRows()};
    m_filePage = new FilePage(services, lists);

    // Added in Tab order (file 0, chain by name 1, chain all 2, insert 3, about 4, legend 5, sum
    // by name 6); the pages were made without a parent and the stack takes them over.
    for (QWidget *page :
         std::initializer_list<QWidget *>{m_filePage, m_chainByName, m_chainAll, m_insert, about, legend, m_sumByName})
        m_sstab1->addWidget(page);
}

void Form1::buildOptionFrames(QWidget *client)
{
    // The paste mode and the empty-row mode are read by the merges when
    // they start; choosing one does nothing by itself.
    QGroupBox *frame20 = frame(client, "Frame20", QStringLiteral("合并设置"), twips::rect(4200, 7080, 5655, 615));
    // Radio buttons in one frame are auto-exclusive siblings, so each frame holds exactly one
    // choice once load ticks shujugs and baoliu.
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
        // The blocker keeps currentRowChanged from reaching navigate while the items go in, so
        // start-up neither switches pages nor prunes the source list.
        const QSignalBlocker quiet(m_list12);
        m_list12->addItems(navigationItems());
        m_list12->setCurrentIndex(QModelIndex());
    }
    m_legendPage->chooseSummingPicture();
    // Start-up defaults: keep empty rows, show the file page, keep formulas and values.
    m_baoliu->setChecked(true);
    m_sstab1->setCurrentIndex(FilesTab);
    m_shujugs->setChecked(true);
    OutputFolderFrame *output = m_filePage->outputFrame();
    output->chooseDefault();
    // The output folder starts as the work paths' out folder.
    output->setOutputFolder(m_services.paths.outFolder());
    setWindowTitle(QStringLiteral("墨桐财务报表合并软件 Zentabo1.0"));

    output->chooseDefault();

    SourceFileList *list1 = m_filePage->sourceList();
    // Gives the list a sideways scroll extent of 1500 pixels from the start.
    list1->setHorizontalExtent(FilePage::startExtent);
    // Over everything else of its frame, the output folder frame included.
    list1->raise();
}

void Form1::buildHiddenCommands()
{
    HiddenCommands::Places places;
    // findChild returns null when no child has that name, and the null is passed on to
    // HiddenCommands unchanged.
    places.frame5 = m_filePage->findChild<QWidget *>(QStringLiteral("Frame5"));
    places.list1 = m_filePage->sourceList();
    places.chainByNamePage = m_chainByName;
    places.frame1 = m_chainByName->findChild<QWidget *>(QStringLiteral("Frame1"));
    places.command1 = m_chainByName->findChild<QPushButton *>(QStringLiteral("Command1"));
    // A copy of the given maintenance services, with the window's message service replacing
    // whatever one it held.
    MaintenanceCommands::Services services = m_services.maintenance;
    services.messages = m_services.messages;
    m_hiddenCommands = new HiddenCommands(places, services, this);
}

void Form1::connectMergeStarts()
{
    // Each page's request is routed to the launcher method for that merge, together with the
    // settings the page built.
    MergeLauncher *launcher = m_launcher.get();
    connect(m_chainByName, &ChainByNamePage::mergeRequested, this,
            [launcher](const MergeSettings &s) { launcher->chainByName(s); });
    connect(m_sumByName, &SumByNamePage::mergeRequested, this,
            [launcher](const MergeSettings &s) { launcher->sumByName(s); });
    connect(m_chainAll, &ChainAllPage::mergeRequested, this,
            [launcher](const MergeSettings &s) { launcher->chainAll(s); });
    connect(m_insert, &InsertPage::mergeRequested, this,
            [launcher](const MergeSettings &s) { launcher->insertEverySheet(s); });
}

MergeSettings Form1::sharedSettings() const
{
    MergeSettings settings;
    settings.sourceFiles = m_filePage->sourceList()->sourceFiles();
    // Only the second button of each pair is read: with shujugs ticked valuesOnly is false, and
    // with baoliu ticked removeEmptyRows is false.
    settings.valuesOnly = m_shuju->isChecked();
    settings.removeEmptyRows = m_quchu->isChecked();
    settings.outputFolder = outputFolder();
    return settings;
}

void Form1::navigate(int item)
{
    // Rows outside 0 to 10 are ignored, including the -1 a list emits when it loses its current
    // row.
    if (item < 0 || item >= int(std::size(pageOfItem)))
        return;
    if (pageOfItem[item] >= 0)
        m_sstab1->setCurrentIndex(pageOfItem[item]);
    if (item == makerLinkItem)
        m_services.shell->open(MakerLinks::webPage());
    // The row is compared with FilesTab, which is 0 and is also the file item's row. So every
    // other row prunes unticked files, headings and the maker link included; clicking heading row
    // 1 leaves the page unchanged yet still prunes.
    if (item != FilesTab)
        m_filePage->sourceList()->removeUnticked();
}

void Form1::showProgressWindow()
{
    // Creates a new, empty progress window first if the user closed the last one.
    Form3::instance()->showModeless();
}

void Form1::endProgram()
{
    m_services.endProgram();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Accepted before endProgram, so the window closes even when a supplied endProgram does not
    // quit; the default one quits the application.
    event->accept();
    endProgram();
}
