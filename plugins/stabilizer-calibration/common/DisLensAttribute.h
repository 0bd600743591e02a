#pragma once

#include "camera_calib.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

class CommRequest;
class TbxRegGroup;

// What the design and product calibrations share on the way to the board: the chip type of the
// conversion, the register group of their lens-correction attribute and its byte image.
namespace DisLensAttribute {

constexpr int kNoChipType = 3;

// The chip type of the DIS conversion for a device code name; kNoChipType when none.
int ChipTypeOf(const QString &codeName);
// The chip type of the loaded table's device.
int ChipTypeOfBoard();

// The group named by parameter of the "DIS Calibration" page when the table has that page,
// else the platform's own group; null when none.
TbxRegGroup *FindGroup(const QString &parameter, int platform);

// The byte image of the attribute: on platform 0 the enable flag (flagBytes long) comes
// first, elsewhere the conversion result alone. Zero-filled, and as long as the larger of
// layoutSize and the group, so the group never reads past it.
QByteArray BoardImage(quint32 enable, size_t flagBytes, const camera_calib_dis_param &dis, int platform,
                      int layoutSize, quint32 groupSize);

// Loads the group from the image without notification and queues its write with request.
void Write(TbxRegGroup &group, const QByteArray &image, CommRequest *request);

// A library message text: up to its NUL, at most size bytes, UTF-8.
QString MessageOf(const char *text, size_t size);

} // namespace DisLensAttribute
