#pragma once

#include <QImage>
#include <QWidget>

namespace TbxOsd {

// Shows one picture stretched over the whole widget on a light grey ground.
class TbxOSDImageView : public QWidget
{
    Q_OBJECT

public:
    explicit TbxOSDImageView(QWidget *parent = nullptr);

    void SetImage(const QImage &image);
    const QImage &Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace TbxOsd
