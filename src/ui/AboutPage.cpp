#include "AboutPage.h"

#include "MakerLinks.h"
#include "ShellService.h"
#include "Twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

AboutPage::AboutPage(ShellService &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("aboutPage"));
    buildControls();
}

void AboutPage::buildControls()
{
    m_command30 = new QPushButton(QStringLiteral("访问我们"), this);
    m_command30->setObjectName(QStringLiteral("Command30"));
    m_command30->setGeometry(twips::rect(1650, 1830, 1455, 495));
    m_command31 = new QPushButton(QStringLiteral("QQ联系"), this);
    m_command31->setObjectName(QStringLiteral("Command31"));
    m_command31->setGeometry(twips::rect(3090, 1830, 1455, 495));
    connect(m_command30, &QPushButton::clicked, this, &AboutPage::openWebPage);
    connect(m_command31, &QPushButton::clicked, this, &AboutPage::openMessengerChat);

    auto *frame11 = new QGroupBox(QStringLiteral("打开网址"), this);
    frame11->setObjectName(QStringLiteral("Frame11"));
    frame11->setGeometry(twips::rect(690, 3030, 6015, 975));
    m_label9 = new QLabel(MakerLinks::webPage(), frame11);
    m_label9->setObjectName(QStringLiteral("Label9"));
    m_label9->setGeometry(twips::rect(600, 360, 4935, 375));
    QFont linkFont(QStringLiteral("Noto Sans CJK SC"));
    linkFont.setPointSize(15);
    linkFont.setUnderline(true);
    m_label9->setFont(linkFont);
    m_label9->setCursor(Qt::PointingHandCursor);
    m_label9->installEventFilter(this);

    auto *frame16 = new QGroupBox(QStringLiteral("墨桐软件"), this);
    frame16->setObjectName(QStringLiteral("Frame16"));
    frame16->setGeometry(twips::rect(690, 4080, 6015, 2415));
    m_label6 = new QLabel(MakerLinks::aboutText(), frame16);
    m_label6->setObjectName(QStringLiteral("Label6"));
    m_label6->setGeometry(twips::rect(480, 240, 5055, 1935));
    m_label6->setWordWrap(true);
    m_label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
