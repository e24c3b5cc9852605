#pragma once

#include <QWidget>

class Illustration;
class QCloseEvent;
class QGroupBox;
class QPushButton;
class QShowEvent;

// The header/footer sample window: a sample sheet that shows what the
// header and footer row counts of the chaining pages mean.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    // Shows the one sample window modeless: created centred when there is
    // none, else shown again where it was and brought forward.
    static Form2 *showSample();
    static bool exists();

    ~Form2() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Form2();
    void buildControls();

    QGroupBox *m_frame1 = nullptr;
    Illustration *m_picture1 = nullptr;
    QPushButton *m_command2 = nullptr;
    bool m_shownBefore = false;
};
