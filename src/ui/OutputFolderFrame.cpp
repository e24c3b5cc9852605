/*
 * Keeps the output folder as a string set by three radio buttons, and opens that folder when the
 * underlined label is left-clicked. Each option's clicked handler sets the folder once. The browse
 * choice and the same-folder choice fall back to the default option when they cannot produce a
 * folder.
 */
#include "OutputFolderFrame.h"

#include "MessageService.h"
#include "ShellService.h"
#include "Twips.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

// services.dialogs is dereferenced here for the folder browser, so it must be set before
// construction.
OutputFolderFrame::OutputFolderFrame(const Services &services, QWidget *parent)
    : QGroupBox(QStringLiteral("输出设置"), parent)
    , m_services(services)
    , m_browser(*services.dialogs)
    , m_outputFolder(services.defaultFolder)
{
    setObjectName(QStringLiteral("Frame8"));

    auto option = [this](const char *name, const QString &text, QRect place) {
        auto *button = new QRadioButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(place);
        return button;
    };
    // Heights are those of the text; the buttons need a little more.
    m_option1 = option("Option1", QStringLiteral("默认目录"), twips::rect(360, 360, 1575, 255));
    m_option3 = option("Option3", QStringLiteral("指定目录"), twips::rect(240, 720, 1215, 255));
    m_option2 = option("Option2", QStringLiteral("与源Excel文件同目录"), twips::rect(240, 1080, 2055, 255));

    m_label3 = new QLabel(QStringLiteral("点击查看合并结果"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setGeometry(twips::rect(720, 1440, 1575, 255));
    QFont linkFont = m_label3->font();
    linkFont.setPointSizeF(8.25);
    linkFont.setUnderline(true);
    m_label3->setFont(linkFont);
    m_label3->setCursor(Qt::PointingHandCursor);
    // The label is not a button, so this frame's event filter supplies its click.
    m_label3->installEventFilter(this);

    connect(m_option1, &QRadioButton::clicked, this, &OutputFolderFrame::option1Clicked);
    connect(m_option2, &QRadioButton::clicked, this, &OutputFolderFrame::option2Clicked);
    connect(m_option3, &QRadioButton::clicked, this, &OutputFolderFrame::option3Clicked);
}

void OutputFolderFrame::chooseDefault()
{
    // setChecked emits no clicked signal, so the handler is called directly to set the folder.
    m_option1->setChecked(true);
    option1Clicked();
}

void OutputFolderFrame::option1Clicked()
{
    m_outputFolder = m_services.defaultFolder;
}

void OutputFolderFrame::option2Clicked()
{
    if (!m_services.hasSources()) {
        m_services.messages->plain(QStringLiteral("请先选择EXCEL文件"));
        chooseDefault();
        return;
    }
    const QString first = m_services.firstSource();
    // Keeps the path up to and including the last slash: "C:/data/a.xls" gives "C:/data/", and a
    // path with no slash gives an empty folder.
    m_outputFolder = first.left(first.lastIndexOf(QLatin1Char('/')) + 1);
}

void OutputFolderFrame::option3Clicked()
{
    const QString folder = m_browser.BrowseForFolder(window(), QStringLiteral("请选择PDF文件保存目录"));
    // An empty result, as from a cancelled dialog, puts the choice back on the default folder.
    if (folder.isEmpty()) {
        chooseDefault();
        return;
    }
    // A trailing slash is added so this folder ends in "/", like the default one.
    m_outputFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void OutputFolderFrame::openOutputFolder()
{
    m_services.shell->open(m_outputFolder);
}

bool OutputFolderFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openOutputFolder();
        // Returning true consumes the release, so the label gets no further handling.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
