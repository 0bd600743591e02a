#pragma once

#include "widgets/ImageViewer.h"

#include <QRect>

namespace TbxFishEye {

// The calibration window's image view: shows the image as large as the view holds it with its
// aspect ratio kept, centred; pointer positions map through the same rectangle.
class FishEyeImageView : public ImageViewer
{
    Q_OBJECT

public:
    explicit FishEyeImageView(QWidget *parent = nullptr);

    // Where the image is drawn in the view; empty without one.
    QRect ImageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace TbxFishEye
