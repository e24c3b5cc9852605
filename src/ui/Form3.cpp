#include "Form3.h"

#include "ScreenPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWindow>

namespace {

QPointer<Form3> s_instance;
std::function<void()> s_showMainWindow;

// The window was laid out in twips; 15 of them make a pixel.
QRect fromTwips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

// Every line is as wide as the list's extent, so the list scrolls sideways
// by that much whatever its lines hold, and a longer line is cut there.
class FixedExtentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {Form3::resultExtent, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

// Bar moves come once per row of a cleaned sheet; painting them more often
// than the screen refreshes would only slow the merge down.
constexpr qint64 barPaintIntervalMs = 15;

} // namespace

Form3 *Form3::instance()
{
    if (!s_instance)
        s_instance = new Form3;
    return s_instance;
}

bool Form3::exists()
{
    return !s_instance.isNull();
}

void Form3::setMainWindowShower(std::function<void()> show)
{
    s_showMainWindow = std::move(show);
}

Form3::Form3()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Zentabo"));
    setFixedSize(fromTwips(0, 0, 9375, 6090).size());
    buildControls();
    screenplacement::centre(*this);
    m_barPainted.start();
}

Form3::~Form3() = default;

void Form3::buildControls()
{
    m_ft = new QGroupBox(this);
    m_ft->setObjectName(QStringLiteral("Ft"));
    m_ft->setGeometry(fromTwips(240, 120, 9015, 975));

    m_bar = new QProgressBar(m_ft);
    m_bar->setObjectName(QStringLiteral("PBar1"));
    m_bar->setGeometry(fromTwips(120, 360, 8775, 375));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setGeometry(fromTwips(240, 1080, 9015, 4125));
    m_list->setItemDelegate(new FixedExtentDelegate(m_list));
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_command2 = new QPushButton(QStringLiteral("返回主界面"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setGeometry(fromTwips(5520, 5280, 3735, 735));
    connect(m_command2, &QPushButton::clicked, this, [this] {
        hide();
        backToMainWindow();
    });
}

void Form3::backToMainWindow()
{
    if (s_showMainWindow)
        s_showMainWindow();
}

void Form3::closeEvent(QCloseEvent *event)
{
    hide();
    backToMainWindow();
    event->accept();
    // Gone with its content: the next use makes a new, empty window.
    if (s_instance == this)
        s_instance = nullptr;
    deleteLater();
}

void Form3::showModeless()
{
    show();
    raise();
    // Only window-system events run here (the window's mapping and first
    // expose); clicks and keys wait until the merge is over.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    paintNow(this);
}

void Form3::paintNow(QWidget *widget)
{
    // A synchronous repaint needs no trip through the event loop, so the
    // merge's writes show while it holds the thread.
    if (isVisible())
        widget->repaint();
}

void Form3::clearResults()
{
    m_list->clear();
    paintNow(m_list);
}

void Form3::addResult(const QString &line)
{
    m_list->addItem(line);
    m_list->doItemsLayout();
    paintNow(m_list);
}

void Form3::replaceLastResult(const QString &line)
{
    if (m_list->count() == 0)
        return;
    m_list->item(m_list->count() - 1)->setText(line);
    paintNow(m_list);
}

void Form3::replaceResult(int index, const QString &line)
{
    if (index < 0 || index >= m_list->count())
        return;
    m_list->item(index)->setText(line);
    paintNow(m_list);
}

void Form3::selectResult(int index)
{
    if (index < 0 || index >= m_list->count())
        return;
    m_list->setCurrentRow(index);
    m_list->scrollToItem(m_list->item(index));
    paintNow(m_list);
}

void Form3::setMaximum(int maximum)
{
    m_bar->setMaximum(maximum);
    paintNow(m_bar);
    m_barPainted.restart();
}

void Form3::setValue(int value)
{
    m_bar->setValue(value);
    if (m_barPainted.elapsed() >= barPaintIntervalMs || value == m_bar->maximum()) {
        paintNow(m_bar);
        m_barPainted.restart();
    }
}

void Form3::setCaption(const QString &caption)
{
    m_ft->setTitle(caption);
    paintNow(m_ft);
}
