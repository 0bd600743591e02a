#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace TbxOsd {

// Shows one picture as large as the widget holds it with its aspect ratio kept, centred on a
// light grey ground.
class TbxOSDImageView : public QWidget
{
    Q_OBJECT

public:
    explicit TbxOSDImageView(QWidget *parent = nullptr);

    void SetImage(const QImage &image);
    const QImage &Image() const { return m_image; }
    // Where the picture is drawn in the widget; empty without one.
    QRect ImageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace TbxOsd
