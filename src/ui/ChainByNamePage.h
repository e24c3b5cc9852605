#pragma once

#include "MergePage.h"

class MessageService;
class QComboBox;
class QListWidget;
class QPushButton;

// The chain-by-sheet-name page: the sheet names of the first workbook, the
// names chosen from them with their header and footer row counts, and the
// start of the merge. The three chosen lists are the data the merge reads.
class ChainByNamePage : public MergePage
{
    Q_OBJECT

public:
    ChainByNamePage(SharedSettings shared, MessageService &messages, QWidget *parent = nullptr);

    QListWidget *sourceSheets() const { return m_list2; }
    QListWidget *chosenSheets() const { return m_sheetchoose; }
    QListWidget *headerRows() const { return m_biaotoulist; }
    QListWidget *footerRows() const { return m_biaoweilist; }

    // The settings of a chain-by-sheet-name merge as the page stands now.
    MergeSettings mergeSettings() const;

    // The rebuild: the ticked names of the source list, each with no header
    // or footer rows, every chosen row ticked.
    void rebuild();
    void takeAll();
    void emptyChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectSourceList();
    void connectButtons();
    void connectChosenLists();
    void fillChosen(bool tickedOnly);
    void alignRows();
    void writePick(QListWidget *counts, const QString &count);
    void tickChosen(bool ticked);
    void followRow(int row);

    MessageService &m_messages;
    QListWidget *m_list2 = nullptr;
    QListWidget *m_sheetchoose = nullptr;
    QListWidget *m_biaotoulist = nullptr;
    QListWidget *m_biaoweilist = nullptr;
    QComboBox *m_combo2 = nullptr;
    QComboBox *m_combo3 = nullptr;
    QPushButton *m_cmdAdd3 = nullptr;
    QPushButton *m_cmdAddAll3 = nullptr;
    QPushButton *m_cmddelall3 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QPushButton *m_command19 = nullptr;
    QPushButton *m_command1 = nullptr;
};
