#pragma once

#include "comm/Communicator.h"
#include "util/TbxLogger.h"

#include <QString>

namespace TbxGrab {

// What the capture window's panels share.
namespace window {

inline const char *const kJpegSources[4] = {"Stitch", "VI", "VPSS", "VENC"};
inline const char DEVICE_KEPT[] = "You have set the control setting to save RAW files on device. Please check your "
                                  "device to get the captured RAW files.\n";
inline const char NOT_READY[] = "Communication is not ready.";

inline bool Connected() { return Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED; }

inline void Log(OrbLogLevel level, const QString &text) { TbxLogger::getInstance()->AddLog(level, text); }

} // namespace window

} // namespace TbxGrab
