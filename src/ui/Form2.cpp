#include "Form2.h"

#include "Illustration.h"
#include "PageControls.h"
#include "ScreenPlacement.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPointer>

using namespace pagecontrols;

namespace {

QPointer<Form2> s_instance;

} // namespace

Form2 *Form2::showSample()
{
    if (!s_instance)
        s_instance = new Form2;
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
    return s_instance;
}

bool Form2::exists()
{
    return !s_instance.isNull();
}

Form2::Form2()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zentabo"));
    setWindowIcon(QIcon(QStringLiteral(":/illustrations/sample-icon.svg")));
    setFixedSize(twips::px(8175), twips::px(4635));
    buildControls();
    screenplacement::centre(*this);
}

Form2::~Form2() = default;

void Form2::buildControls()
{
    m_frame1 = frame(this, "Frame1", QStringLiteral("示例"), twips::rect(360, 120, 7575, 3735));
    m_picture1 = named(new Illustration(QStringLiteral(":/illustrations/sample.svg"), m_frame1), "Picture1",
                       twips::rect(120, 360, 7215, 3255));
    m_picture1->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    m_command2 = button(this, "Command2", QStringLiteral("关闭"), twips::rect(5040, 3960, 2895, 615));
    // Hidden, not closed: the next showing finds it where the user left it.
    connect(m_command2, &QPushButton::clicked, this, &QWidget::hide);
}

void Form2::showEvent(QShowEvent *event)
{
    // Once shown the window may know its border: centre it again with the
    // border counted. Later showings keep the place the user left it at.
    if (!m_shownBefore) {
        m_shownBefore = true;
        screenplacement::centre(*this);
    }
    QWidget::showEvent(event);
}

void Form2::closeEvent(QCloseEvent *event)
{
    // The close box ends this window; the next showing makes a new one.
    event->accept();
}
