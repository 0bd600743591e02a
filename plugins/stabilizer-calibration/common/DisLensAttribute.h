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
// The conversion's result for an image size outside the chip's range.
constexpr int kImageSizeRefused = 9;

// The chip type of the DIS conversion for a device code name; kNoChipType when none.
int ChipTypeOf(const QString &codeName);
// The chip type of the loaded table's device.
int ChipTypeOfBoard();
// Whether the loaded table's chip takes no dist ratio ("KV530", "CHIP14"): the pages keep
// its edit disabled.
bool IsRatioFixedOnBoard();
// Whether the loaded table's chip takes the lens attribute from the tool (UI feature 20).
bool CanApplyOnBoard();

// The group named by parameter of the "DIS Calibration" page when the table has that page,
// else the platform's own group; null when none.
TbxRegGroup *FindGroup(const QString &parameter, int platform);

// The byte image of the attribute, layoutSize bytes, zero-filled: on platform 0 the enable
// flag (flagBytes long) comes first, elsewhere the conversion result alone.
QByteArray BoardImage(quint32 enable, size_t flagBytes, const camera_calib_dis_param &dis, int platform,
                      int layoutSize);

// Converts intrinsics for the loaded table's chip. False without a call for a chip the
// conversion does not know (chipType and message unchanged); false with the library's text
// in message when it refuses, and for a refused image size the sizes the chip takes after it.
bool Convert(const camera_calib_intrinsic_param &intrinsics, float ratio, camera_calib_dis_param &dis,
             int &chipType, QString &message);
// ": the image is W x H; the chip takes ... to ...", from the conversion's own limits; empty for a
// chip type it does not know.
QString SizesTaken(int chipType, const camera_calib_intrinsic_param &intrinsics);

// The attribute as an apply writes it: where, with which flag, and the text for a missing group.
struct Target {
    QString parameter;    // of the "DIS Calibration" page
    QString missingGroup; // the message when the table has no group
    quint32 enable;
    size_t flagBytes;
    int layoutSize;
};

// False with "Communication is not ready." in message while the link is down.
bool CheckLink(QString &message);
// Loads the group from image (zero-extended to the group's size) without notification and
// queues its write with request. False when request was not queued: a write of the group is
// pending, the link refused it, or the group is a register group (written register by
// register with requests of their own, so that request would never end; it is not written).
bool WriteImage(TbxRegGroup &group, QByteArray image, CommRequest *request);

// Writes the attribute's board image; false with message when the link is down, the group
// is missing or the write was not queued.
bool Apply(const Target &target, const camera_calib_dis_param &dis, int platform, CommRequest *request,
           QString &message);

// A library message text: up to its NUL, at most size bytes, UTF-8.
QString MessageOf(const char *text, size_t size);

} // namespace DisLensAttribute
