/*
 * Builds the chain-all page and turns its controls into merge settings. The all/some options and
 * the position list are handed to a SheetScope, which the settings read back, and the two pickers
 * give the header and footer counts. The start button emits mergeRequested only when mergeSettings
 * returns a value. That needs both counts to pass rowCount, which tells the user about the first
 * bad one.
 */
#include "ChainAllPage.h"

#include "Form2.h"
#include "MessageService.h"
#include "PageControls.h"
#include "SheetScope.h"

using namespace pagecontrols;

ChainAllPage::ChainAllPage(SharedSettings shared, MessageService &messages, QWidget *parent)
    : MergePage(std::move(shared), parent)
    , m_messages(messages)
{
    buildControls();
}

void ChainAllPage::buildControls()
{
    QGroupBox *box = named(new QGroupBox(this), "Frame9", twips::rect(450, 150, 9855, 6255));
    QListWidget *positions = checkList(box, "jielonglist", twips::rect(240, 360, 6375, 5655));
    QGroupBox *frame10 = frame(box, "Frame10", QStringLiteral("选择工作表"), twips::rect(6720, 240, 2895, 1215));
    QRadioButton *all = option(frame10, "quanbu", QStringLiteral("全部工作表"), twips::rect(120, 360, 1815, 255));
    QRadioButton *some = option(frame10, "bufen", QStringLiteral("部分工作表"), twips::rect(120, 840, 1935, 255));
    QGroupBox *frame4 = frame(box, "Frame4", QStringLiteral("参数设置"), twips::rect(6720, 1680, 2895, 2295));
    label(frame4, "Label7", QStringLiteral("表头行数："), twips::rect(240, 360, 1095, 255));
    m_combo4 = rowCountPicker(frame4, "Combo4", twips::rect(1320, 360, 1455, 315));
    label(frame4, "Label8", QStringLiteral("表尾行数："), twips::rect(240, 960, 1095, 255));
    m_combo5 = rowCountPicker(frame4, "Combo5", twips::rect(1320, 840, 1455, 315));
    QPushButton *sample =
        button(box, "Command15", QStringLiteral("查看表头表尾含义"), twips::rect(6720, 4560, 3015, 735));
    QPushButton *start = button(box, "Command8", QStringLiteral("开始合并"), twips::rect(6720, 5280, 3015, 735));

    m_scope = new SheetScope(all, some, positions, this);
    // Both counts start at 0, which passes rowCount as it stands.
    m_combo4->setEditText(QStringLiteral("0"));
    m_combo5->setEditText(QStringLiteral("0"));

    connect(sample, &QPushButton::clicked, this, [] { Form2::showSample(); });
    connect(start, &QPushButton::clicked, this, [this] {
        if (const std::optional<MergeSettings> settings = mergeSettings())
            emit mergeRequested(*settings);
    });
}

std::optional<MergeSettings> ChainAllPage::mergeSettings() const
{
    // The header is checked first and a bad one returns at once, so the user sees one message even
    // when both counts are wrong.
    const std::optional<int> header = rowCount(m_combo4, QStringLiteral("表头行数"));
    if (!header)
        return std::nullopt;
    const std::optional<int> footer = rowCount(m_combo5, QStringLiteral("表尾行数"));
    if (!footer)
        return std::nullopt;
    // The shared part comes from MergePage; only the counts and the sheet scope are filled in
    // here.
    MergeSettings settings = sharedSettings();
    settings.headerRows = *header;
    settings.footerRows = *footer;
    settings.allSheets = m_scope->allSheets();
    settings.sheetPositions = m_scope->sheetPositions();
    return settings;
}

std::optional<int> ChainAllPage::rowCount(const QComboBox *combo, const QString &what) const
{
    // A count that is not a whole number would cut the blocks at wrong
    // rows without a word: better to start nothing. Full-width digits and
    // blanks, as a Chinese input method types them, count as their plain
    // forms.
    bool whole = false;
    // For example, full-width "１２" followed by a full-width blank becomes "12" after NFKC and
    // trimming, and gives 12. "-1" is whole but below 0, and "" or "2.5" fail toInt, so all three
    // reach the message.
    const int count = combo->currentText().normalized(QString::NormalizationForm_KC).trimmed().toInt(&whole);
    if (whole && count >= 0)
        return count;
    // The message quotes the text as typed, before normalizing, and names the count in both %1
    // places.
    m_messages.plain(QStringLiteral("%1“%2”不是0或更大的整数，请重新填写%1！").arg(what, combo->currentText()));
    return std::nullopt;
}
