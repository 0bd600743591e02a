#pragma once

#include "TbxCoreExport.h"

#include <QRect>
#include <QSize>

// The largest rectangle of the frame's proportions centred in area (at least 1 x 1); area itself
// for an empty frame or area.
TBXCORE_EXPORT QRect AspectFitRect(QSize frame, const QRect &area);
