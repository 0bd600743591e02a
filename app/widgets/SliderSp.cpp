#include "widgets/SliderSp.h"

#include <QMouseEvent>

#include <cmath>

SliderSp::SliderSp(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
}

SliderSp::~SliderSp() = default;

void SliderSp::wheelEvent(QWheelEvent *)
{
}

void SliderSp::mousePressEvent(QMouseEvent *event)
{
    // No page stepping: the position follows the pointer on move or release.
    pressed = true;
    setSliderDown(true);
    event->accept();
}

void SliderSp::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    moved = true;
    // The handle is taken to be half as wide as the slider is high.
    const int handle = int(height() * 0.5);
    const int track = width() - handle;
    int position = minimum();
    if (track > 0) {
        const int x = qBound(0, event->pos().x() - handle / 2, track);
        position = int(minimum() + double(x) / double(track) * double(maximum() - minimum()));
    }
    // While the slider is down this also emits sliderMoved(position).
    setSliderPosition(position);
}

void SliderSp::mouseReleaseEvent(QMouseEvent *event)
{
    if (pressed && !moved && width() > 0) {
        const double x = std::round(event->localPos().x());
        setValue(int(minimum() + x / double(width()) * double(maximum() - minimum()) + 0.5));
    }
    moved = false;
    pressed = false;
    setSliderDown(false);
    QSlider::mouseReleaseEvent(event);
}
