#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class ShellService;

// The about page: the maker's web address as a link, its about text, and
// the two buttons that open the maker web page and the messenger chat.
class AboutPage : public QWidget
{
    Q_OBJECT

public:
    explicit AboutPage(ShellService &shell, QWidget *parent = nullptr);

    // What the links hand to the shell; the result is not looked at, and a
    // link that nothing can open leaves the program as it was.
    void openWebPage();
    void openMessengerChat();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();

    ShellService &m_shell;
    QPushButton *m_command30 = nullptr;
    QPushButton *m_command31 = nullptr;
    QLabel *m_label9 = nullptr;
    QLabel *m_label6 = nullptr;
};
