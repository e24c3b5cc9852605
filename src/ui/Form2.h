#pragma once

#include <QWidget>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QPushButton;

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
    void closeEvent(QCloseEvent *event) override;

private:
    Form2();
    void buildControls();
    void centre();

    QGroupBox *m_frame1 = nullptr;
    QLabel *m_picture1 = nullptr;
    QPushButton *m_command2 = nullptr;
};
