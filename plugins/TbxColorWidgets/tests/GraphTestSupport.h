#pragma once

#include "toolkit/QValueMan.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <ostream>

// Colours in test messages.
inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

// Renders a widget at a fixed size into an image.
inline QImage Render(QWidget &widget, int width, int height)
{
    widget.resize(width, height);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor PixelAt(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Sets the reference colours of the process-wide reference values and restores them when it goes.
class ReferenceColours
{
public:
    ReferenceColours() { std::memcpy(m_saved, QValueMan::GetInstance()->defaultRgb, sizeof(m_saved)); }
    ~ReferenceColours() { std::memcpy(QValueMan::GetInstance()->defaultRgb, m_saved, sizeof(m_saved)); }
    void Set(int patch, float r, float g, float b)
    {
        float *rgb = QValueMan::GetInstance()->defaultRgb[patch];
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
    }
    // Every patch a mid grey.
    void SetAllGrey()
    {
        for (int i = 0; i < 24; ++i)
            Set(i, 0.5f, 0.5f, 0.5f);
    }

private:
    float m_saved[24][3];
};
