#include "LegendPage.h"

#include "Illustration.h"
#include "PageControls.h"

#include <QButtonGroup>
#include <optional>

namespace {

// One frame that explains a merge mode: its words at the left, its drawing
// at the right.
struct Explanation
{
    const char *frameName;
    QString caption;
    // No colour of its own: the system's highlight colour, caption in white.
    std::optional<QColor> background;
    const char *labelName;
    QRect labelPlace;
    QString text;
    const char *imageName;
    QRect imagePlace;
};

// Every explanation frame covers the summing drawing exactly.
const QRect explanationPlace = twips::rect(930, 870, 8655, 3495);

QString drawing(const char *name)
{
    return QStringLiteral(":/illustrations/%1.svg").arg(QLatin1String(name));
}

QGroupBox *explanationFrame(QWidget *page, const Explanation &e)
{
    QGroupBox *box = pagecontrols::frame(page, e.frameName, e.caption, explanationPlace);
    // The colour fills the whole frame, the strip behind the caption too.
    const QString fill = e.background ? e.background->name() : QStringLiteral("palette(highlight)");
    const QString caption = e.background ? QString() : QStringLiteral("color: white;");
    box->setStyleSheet(
        QStringLiteral("QGroupBox { background-color: %1; background-clip: margin; %2 }").arg(fill, caption));

    QLabel *label = pagecontrols::label(box, e.labelName, e.text, e.labelPlace);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setBackgroundRole(QPalette::Window);
    label->setAutoFillBackground(true);
    QPalette labelColours = label->palette();
    labelColours.setColor(QPalette::Window, QColor(0, 0, 128));
    labelColours.setColor(QPalette::WindowText, labelColours.color(QPalette::Light));
    label->setPalette(labelColours);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(12);
    label->setFont(font);

    pagecontrols::named(new Illustration(drawing(e.imageName), box), e.imageName, e.imagePlace);
    return box;
}

} // namespace

LegendPage::LegendPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("legendPage"));
    buildChoice();
    buildExplanations();
}

QRadioButton *LegendPage::addOption(QWidget *parent, const char *name, const QString &text, QRect place)
{
    QRadioButton *choice = pagecontrols::option(parent, name, text, place);
    m_options->addButton(choice);
    return choice;
}

void LegendPage::buildChoice()
{
    m_frame23 = pagecontrols::named(new QGroupBox(this), "Frame23", twips::rect(690, 390, 9375, 5295));
    m_qiuhe =
        pagecontrols::named(new Illustration(drawing("qiuhe"), m_frame23), "qiuhe", twips::rect(240, 480, 8655, 3495));
    m_qiuhe->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);

    QGroupBox *frame24 =
        pagecontrols::frame(m_frame23, "Frame24", QStringLiteral("图例选择"), twips::rect(240, 4200, 8655, 975));

    // The four options sit in two frames, so a group of their own keeps
    // exactly one of them chosen.
    m_options = new QButtonGroup(this);
    m_options->setExclusive(true);
    m_option7 = addOption(frame24, "Option7", QStringLiteral("按表求和功能"), twips::rect(360, 480, 1935, 255));
    // On one line with "按表求和功能" and as tall, so their text is not cut.
    m_option4 = addOption(m_frame23, "Option4", QStringLiteral("分表组合模式"), twips::rect(2760, 4680, 1695, 255));
    m_option5 = addOption(m_frame23, "Option5", QStringLiteral("接龙模式"), twips::rect(4800, 4680, 1575, 255));
    m_option6 = addOption(m_frame23, "Option6", QStringLiteral("插入模式"), twips::rect(6840, 4680, 1455, 255));
    for (QRadioButton *over : {m_option4, m_option5, m_option6})
        over->raise();

    connect(m_options, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *option, bool chosen) {
        if (chosen)
            showPictureOf(option);
    });
}

void LegendPage::buildExplanations()
{
    // Created shown; choosing an option hides all but its own.
    const Explanation explanations[] = {
        {"fenbiao", QStringLiteral("合并模式说明：分表组合模式"), std::nullopt, "Label2(0)",
         twips::rect(360, 1200, 2295, 1215), QStringLiteral("如右图：EXCEL表格名称相同的合并在一起。"), "duiying",
         twips::rect(3000, 960, 3990, 1635)},
        {"jielong", QStringLiteral("合并模式说明：接龙模式"), QColor(192, 192, 0), "Label2(1)",
         twips::rect(720, 1200, 2175, 1215), QStringLiteral("所有数据都串在一起，不区分工作表名；"), "allin",
         twips::rect(3240, 960, 4245, 1680)},
        {"charu", QStringLiteral("合并模式说明：插入模式"), QColor(255, 128, 0), "Label2(2)",
         twips::rect(840, 1200, 2295, 1215), QStringLiteral("各个工作表独立插入到合并文件中，保持工作表独立性；"),
         "insert", twips::rect(3480, 1080, 4050, 1515)},
    };
    m_fenbiao = explanationFrame(this, explanations[0]);
    m_jielong = explanationFrame(this, explanations[1]);
    m_charu = explanationFrame(this, explanations[2]);
}

void LegendPage::chooseSummingPicture()
{
    m_option7->setChecked(true);
}

void LegendPage::showPictureOf(QAbstractButton *option)
{
    m_qiuhe->setVisible(option == m_option7);
    m_fenbiao->setVisible(option == m_option4);
    m_jielong->setVisible(option == m_option5);
    m_charu->setVisible(option == m_option6);
}
