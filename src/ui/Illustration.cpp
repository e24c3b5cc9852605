/*
 * Paints an SVG drawing inside a frame. The renderer is built once from the resource path,
 * pictureArea fits the drawing's own size into the contents rectangle, and paintEvent draws the
 * border and then the drawing there.
 */
#include "Illustration.h"

#include <QPainter>
#include <QSvgRenderer>

Illustration::Illustration(const QString &source, QWidget *parent)
    : QFrame(parent)
    , m_source(source)
    , m_renderer(new QSvgRenderer(source, this))
{
    // Paper behind the drawing, so a frame that shrinks it shows no seam.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

Illustration::~Illustration() = default;

bool Illustration::isValid() const
{
    return m_renderer->isValid();
}

QSize Illustration::pictureSize() const
{
    return m_renderer->defaultSize();
}

QRect Illustration::pictureArea() const
{
    const QRect room = contentsRect();
    QSize size = pictureSize();
    // A 800×400 drawing in a 400×300 room becomes 400×200 and, once centred, starts 50 pixels
    // down; a smaller drawing keeps its own size.
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room.size(), Qt::KeepAspectRatio);
    QRect area(QPoint(), size);
    area.moveCenter(room.center());
    return area;
}

void Illustration::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!isValid())
        return;
    QPainter painter(this);
    m_renderer->render(&painter, pictureArea());
}
