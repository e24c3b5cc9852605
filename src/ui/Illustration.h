#pragma once

#include <QFrame>

class QSvgRenderer;

// One of the program's drawings, painted from its vector source at the
// screen's own resolution, so it stays sharp on high-density displays. The
// drawing keeps its own size and is centred; a frame too small for it
// shrinks it, never stretches it.
class Illustration : public QFrame
{
    Q_OBJECT

public:
    // `source` names a drawing among the program's resources, such as
    // ":/illustrations/qiuhe.svg".
    Illustration(const QString &source, QWidget *parent = nullptr);
    ~Illustration() override;

    QString source() const { return m_source; }
    // False when the drawing could not be read; the frame then stays empty.
    bool isValid() const;
    // The size the drawing was made for, in pixels.
    QSize pictureSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect pictureArea() const;

    QString m_source;
    QSvgRenderer *m_renderer = nullptr;
};
