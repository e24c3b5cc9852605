#pragma once

#include "MaintenanceCommands.h"

#include <QObject>

class QCheckBox;
class QPushButton;
class QTimer;
class QWidget;
class SourceFileList;

// The maintenance commands' controls on the pages: buttons that lie under
// other controls, or below the visible part of a page, so that only the
// keyboard reaches them, and the window closer's timer, which nothing
// starts.
class HiddenCommands : public QObject
{
    Q_OBJECT

public:
    // The controls the hidden ones are placed among.
    struct Places
    {
        QWidget *frame5 = nullptr;       // on the file page
        SourceFileList *list1 = nullptr; // covers the file page's buttons
        QWidget *chainByNamePage = nullptr;
        QWidget *frame1 = nullptr;       // covers Command20
        QPushButton *command1 = nullptr; // the chain-by-name start
    };

    HiddenCommands(const Places &places, MaintenanceCommands::Services services, QObject *parent = nullptr);
    ~HiddenCommands() override;

    MaintenanceCommands &commands() { return m_commands; }

private:
    void buildFilePageControls();
    void buildChainByNamePageControls();
    QPushButton *hiddenButton(QWidget *parent, const char *name, const QString &caption, QRect place, QWidget *cover);

    Places m_places;
    MaintenanceCommands m_commands;
    QTimer *m_timer1 = nullptr;
    QCheckBox *m_scramble = nullptr;
};
