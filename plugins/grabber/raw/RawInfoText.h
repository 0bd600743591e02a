#pragma once

#include "raw/RawFrameHead.h"

#include <QByteArray>

namespace TbxGrab {

// The information text beside a RAW file: a common block, written before frame 0, and a block per
// frame; numbers in unsigned decimal, lines ended by "\n".
namespace RawInfoText {

QByteArray Common(const RawFrameHead &head);
QByteArray Frame(const RawFrameHead &head, quint32 number);

} // namespace RawInfoText

} // namespace TbxGrab
