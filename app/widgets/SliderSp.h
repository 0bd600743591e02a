#pragma once

#include <QSlider>

class QMouseEvent;
class QWheelEvent;

// A horizontal slider that jumps to the clicked position and ignores the mouse wheel.
// pressed is true from a mouse press until the following release; moved tells that the
// mouse moved in between.
class SliderSp : public QSlider
{
    Q_OBJECT

public:
    explicit SliderSp(QWidget *parent = nullptr);
    ~SliderSp() override;

    bool pressed = false;
    bool moved = false;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
