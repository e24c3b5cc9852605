/*
 * Builds hidden maintenance controls on the file page's Frame5 and on the chain-by-name page, each
 * forwarding a click to the MaintenanceCommands object this class owns. The file-page buttons are
 * stacked under the source list, so only the keyboard reaches them. The chaining-page buttons lie
 * under Frame1 or below the page's bottom edge. The constructor first fills a missing save-file
 * chooser with a Qt save dialog, then builds both groups.
 */
#include "HiddenCommands.h"

#include "SourceFileList.h"
#include "Twips.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// The probes lie in two rows inside the area of the source file list.
constexpr int probeWidth = 1455;
constexpr int probeHeight = 495;
constexpr int probeLeft = 360;
constexpr int probeStep = 1560;
// Only two rows exist: the layout loop indexes this with slot / 6, so at most 12 probes fit.
constexpr int probeTops[] = {1200, 1800};

// Below the bottom edge of the page control's pages.
constexpr int belowPageTop = 7080;

// The filter serves as both label and pattern; for example "*.csv" becomes "*.csv (*.csv)".
QString chooseSaveFile(QWidget *owner, const QString &filter)
{
    // An existing file is replaced without a question, as the export has
    // always done.
    return QFileDialog::getSaveFileName(owner, QString(), QString(),
                                        filter + QStringLiteral(" (") + filter + QLatin1Char(')'), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace

HiddenCommands::HiddenCommands(const Places &places, MaintenanceCommands::Services services, QObject *parent)
    : QObject(parent)
    , m_places(places)
    , m_commands([&] {
        // m_commands is initialised before the constructor body runs, so the default chooser is
        // put into the copied services inside this lambda.
        if (!services.chooseSaveFile) {
            // The dialog's owner is Frame5's top-level window, or none when Frame5 was not found.
            QWidget *owner = places.frame5 ? places.frame5->window() : nullptr;
            services.chooseSaveFile = [owner](const QString &filter) { return chooseSaveFile(owner, filter); };
        }
        return services;
    }())
{
    buildFilePageControls();
    buildChainByNamePageControls();
}

HiddenCommands::~HiddenCommands() = default;

QPushButton *HiddenCommands::hiddenButton(QWidget *parent, const char *name, const QString &caption, QRect place,
                                          QWidget *cover)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    // Under its cover the mouse never reaches it; the keyboard still does,
    // since it stays shown and focusable.
    if (cover)
        button->stackUnder(cover);
    return button;
}

void HiddenCommands::buildFilePageControls()
{
    QWidget *frame = m_places.frame5;
    QWidget *cover = m_places.list1;
    MaintenanceCommands *c = &m_commands;

    QPushButton *eeclose =
        hiddenButton(frame, "eeclose", QStringLiteral("close excel"), twips::rect(3720, 2400, 1455, 615), cover);
    connect(eeclose, &QPushButton::clicked, this, [c] { c->eeclose(); });
    QPushButton *ccc =
        hiddenButton(frame, "ccc", QStringLiteral("Command14"), twips::rect(4680, 2760, 1455, 495), cover);
    connect(ccc, &QPushButton::clicked, this, [c] { c->ccc(); });

    // Fires once a second only after being started, which does not happen here; the frame owns and
    // deletes it.
    m_timer1 = new QTimer(frame);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, [c] { c->timer1(); });

    SourceFileList *list1 = m_places.list1;
    QPushButton *command1 = m_places.command1;
    const struct
    {
        const char *name;
        const char *caption;
        std::function<void()> click;
    } probes[] = {
        {"Command6", "Command6", [command1] { command1->click(); }},
        {"fclose", "fclose", [c, list1] { c->fclose([list1](const QString &name) { list1->appendRows({name}); }); }},
        {"Command13", "Command13", [c] { c->command13(); }},
        {"Command7", "sp1", [c] { c->command7(); }},
        {"Command5", "Command5", [c] { c->command5(); }},
        {"o1", "01", [c] { c->o1(); }},
        {"o3", "03", [c] { c->o3(); }},
        {"Command14", "Command14", [c] { c->command14(); }},
        {"shadd", "SHADD", [c] { c->shadd(); }},
        {"eopen", "eopen", [c] { c->eopen(); }},
        {"o2", "02", [c] { c->o2(); }},
    };
    int slot = 0;
    for (const auto &probe : probes) {
        // Six probes per row. For example, slot 7 gives column 1 and row 1, so the probe sits at
        // left 360 + 1560 = 1920 and top 1800.
        const int column = slot % 6;
        const int row = slot / 6;
        ++slot;
        const QRect place = twips::rect(probeLeft + column * probeStep, probeTops[row], probeWidth, probeHeight);
        QPushButton *button = hiddenButton(frame, probe.name, QLatin1String(probe.caption), place, cover);
        connect(button, &QPushButton::clicked, this, probe.click);
    }
}

void HiddenCommands::buildChainByNamePageControls()
{
    QWidget *page = m_places.chainByNamePage;
    MaintenanceCommands *c = &m_commands;

    QPushButton *command20 = hiddenButton(page, "Command20", QStringLiteral("Command20"),
                                          twips::rect(6330, 3630, 1455, 735), m_places.frame1);
    connect(command20, &QPushButton::clicked, this, [c] { c->command20(); });

    // The page stack in Form1 is 6855 tall and pages fill it, so a top of 7080 puts these controls
    // outside what the page shows.
    QPushButton *command9 =
        hiddenButton(page, "Command9", QStringLiteral("保存规则"), twips::rect(480, belowPageTop, 1695, 495), nullptr);
    hiddenButton(page, "Command16", QStringLiteral("批量生成文件存放"), twips::rect(2280, belowPageTop, 1695, 495),
                 nullptr);
    hiddenButton(page, "Command17", QStringLiteral("导入规则"), twips::rect(4080, belowPageTop, 1695, 495), nullptr);
    m_scramble = new QCheckBox(QStringLiteral("加密"), page);
    m_scramble->setObjectName(QStringLiteral("jiami"));
    m_scramble->setGeometry(twips::rect(5880, belowPageTop, 1095, 495));
    QCheckBox *scramble = m_scramble;
    // The checkbox is read at click time, so Command9 gets its state at that moment.
    connect(command9, &QPushButton::clicked, this, [c, scramble] { c->command9(scramble->isChecked()); });
}
