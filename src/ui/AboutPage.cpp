/*
 * Builds the about page from two buttons, a link label and a framed about text, and sends every
 * open request through the shell service it was given. The buttons and the label both end in
 * openWebPage or openMessengerChat, which pass a link from MakerLinks to the shell and drop its
 * answer. The label has no click signal of its own, so the page watches it through its own event
 * filter.
 */
#include "AboutPage.h"

#include "MakerLinks.h"
#include "PageControls.h"
#include "ShellService.h"

#include <QEvent>
#include <QMouseEvent>

using namespace pagecontrols;

AboutPage::AboutPage(ShellService &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("aboutPage"));
    buildControls();
}

void AboutPage::buildControls()
{
    m_command30 = button(this, "Command30", QStringLiteral("访问我们"), twips::rect(1650, 1830, 1455, 495));
    m_command31 = button(this, "Command31", QStringLiteral("QQ联系"), twips::rect(3090, 1830, 1455, 495));
    connect(m_command30, &QPushButton::clicked, this, &AboutPage::openWebPage);
    connect(m_command31, &QPushButton::clicked, this, &AboutPage::openMessengerChat);

    QGroupBox *frame11 = frame(this, "Frame11", QStringLiteral("打开网址"), twips::rect(690, 3030, 6015, 975));
    m_label9 = label(frame11, "Label9", MakerLinks::webPage(), twips::rect(600, 360, 4935, 375));
    QFont linkFont(QStringLiteral("Noto Sans CJK SC"));
    linkFont.setPointSize(15);
    linkFont.setUnderline(true);
    m_label9->setFont(linkFont);
    m_label9->setCursor(Qt::PointingHandCursor);
    // Without this filter the label would ignore clicks: eventFilter below is what turns a release
    // over it into openWebPage.
    m_label9->installEventFilter(this);

    QGroupBox *frame16 = frame(this, "Frame16", QStringLiteral("墨桐软件"), twips::rect(690, 4080, 6015, 2415));
    m_label6 = label(frame16, "Label6", MakerLinks::aboutText(), twips::rect(480, 240, 5055, 1935));
    m_label6->setWordWrap(true);
    m_label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The Window colour set below is painted only when the label fills its background.
    m_label6->setAutoFillBackground(true);
    QPalette colours = m_label6->palette();
    colours.setColor(QPalette::Window, QColor(0, 255, 255));
    m_label6->setPalette(colours);
}

void AboutPage::openWebPage()
{
    m_shell.open(MakerLinks::webPage());
}

void AboutPage::openMessengerChat()
{
    m_shell.open(MakerLinks::messengerChat());
}

bool AboutPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label9 && event->type() == QEvent::MouseButtonRelease) {
        // A click: let go over the link, not after sliding off it.
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() == Qt::LeftButton && m_label9->rect().contains(release->position().toPoint()))
            openWebPage();
        // Every release on the label stops here, whether it opened the page or not, so the label
        // itself never sees one.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
