#pragma once

#include <QtGlobal>

namespace TbxGrab {

// How a capture ended, as every capture agent reports it to the window.
enum TbxCaptureResultE : qint32 {
    CaptureCanceled = -1,
    CaptureFailed = 0,   // the agent's last error says why (it may be empty)
    CaptureSucceeded = 1,
};

// Where the captured files are.
enum TbxCapRawSaveLocE : qint32 {
    SaveLocNone = 0,
    SaveLocDevice = 1, // the board kept them
    SaveLocPc = 2,
};

} // namespace TbxGrab
