#pragma once

#include "ProgressView.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QCloseEvent;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;

// The progress window: the caption, bar and result lines a merge writes,
// and the way back to the main window. A merge keeps the user-interface
// thread to itself while it runs, so each write is painted at once; only the
// bar's moves are painted at most every 15 ms, and always when it reaches
// its end.
class Form3 : public QWidget, public ProgressView
{
    Q_OBJECT

public:
    // The window; created empty and centred when it does not exist (at the
    // first use, and again after the user closed it).
    static Form3 *instance();
    static bool exists();
    // Shows the main window again when the user leaves this one.
    static void setMainWindowShower(std::function<void()> show);

    ~Form3() override;

    // Shows the window modeless and lets it reach the screen before the
    // caller goes on, without running any user input.
    void showModeless();

    void clearResults() override;
    void addResult(const QString &line) override;
    void replaceLastResult(const QString &line) override;
    void replaceResult(int index, const QString &line) override;
    void selectResult(int index) override;
    void setMaximum(int maximum) override;
    void setValue(int value) override;
    void setCaption(const QString &caption) override;

    // The sideways extent of the result list, in pixels.
    static constexpr int resultExtent = 1500;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Form3();
    void buildControls();
    void backToMainWindow();
    void paintNow(QWidget *widget);

    QGroupBox *m_ft = nullptr;
    QProgressBar *m_bar = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_command2 = nullptr;
    QElapsedTimer m_barPainted;
};
