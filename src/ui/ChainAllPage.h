#pragma once

#include "MergePage.h"

#include <optional>

class MessageService;
class QComboBox;
class SheetScope;

// The chain-all page: the sheet scope, one pair of header and footer row
// counts for every sheet, and the start of the merge.
class ChainAllPage : public MergePage
{
    Q_OBJECT

public:
    ChainAllPage(SharedSettings shared, MessageService &messages, QWidget *parent = nullptr);

    // The settings of a chain-all merge as the page stands now; none when a
    // row count is not a whole number from 0 up, after telling the user.
    std::optional<MergeSettings> mergeSettings() const;

private:
    void buildControls();
    // The count a picker shows, or none after telling the user what is
    // wrong with it.
    std::optional<int> rowCount(const QComboBox *combo, const QString &what) const;

    MessageService &m_messages;
    SheetScope *m_scope = nullptr;
    QComboBox *m_combo4 = nullptr;
    QComboBox *m_combo5 = nullptr;
};
