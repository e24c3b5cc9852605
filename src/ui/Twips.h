#pragma once

#include <QRect>

// Places and sizes are kept in twips, as the window was laid out; the
// screen has 15 twips to a pixel.
namespace twips {

constexpr int perPixel = 15;

constexpr int px(int t)
{
    return (t + perPixel / 2) / perPixel;
}

constexpr QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace twips
