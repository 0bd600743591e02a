#pragma once

#include "widgets/ImageViewer.h"

namespace TbxFrame {

// The debug image with the drag in progress and the numbered noise regions drawn over it.
class TbxRawDebugViewer : public ImageViewer
{
public:
    explicit TbxRawDebugViewer(QWidget *parent = nullptr);
    ~TbxRawDebugViewer() override;

    void DrawOnImage(QPainter *painter) override;
};

} // namespace TbxFrame
