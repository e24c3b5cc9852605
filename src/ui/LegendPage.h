#pragma once

#include <QWidget>

class Illustration;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QRadioButton;

// The legend page: four options, one group, each showing the drawing that
// explains one merge mode. The summing drawing lies in the page's frame; the
// other three come with an explanation and lie over it in frames of their
// own.
class LegendPage : public QWidget
{
    Q_OBJECT

public:
    explicit LegendPage(QWidget *parent = nullptr);

    // Chooses "按表求和功能" as a click on it would; the start-up does this,
    // so the first visit shows the summing drawing.
    void chooseSummingPicture();

private:
    void buildChoice();
    QRadioButton *addOption(QWidget *parent, const char *name, const QString &text, QRect place);
    void buildExplanations();
    void showPictureOf(QAbstractButton *option);

    QGroupBox *m_frame23 = nullptr;
    Illustration *m_qiuhe = nullptr;
    QButtonGroup *m_options = nullptr;
    QRadioButton *m_option7 = nullptr;
    QRadioButton *m_option4 = nullptr;
    QRadioButton *m_option5 = nullptr;
    QRadioButton *m_option6 = nullptr;
    QGroupBox *m_fenbiao = nullptr;
    QGroupBox *m_jielong = nullptr;
    QGroupBox *m_charu = nullptr;
};
