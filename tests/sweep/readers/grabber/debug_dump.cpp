// The grabber's debug dump decoders read the dump the capture wrote from the board's reply.

#include "sweep.h"

SWEEP_ROW(ReadersGrabber, "TbxGrab::ReadDebugDump")
{
    row.reads = {"plugins/grabber/debug/DebugDump.cpp"};
    row.notCalled = "reads only the temporary dump that the debug capture writes from the board's reply into its own "
                    "temporary folder under its fixed name; the user names only the text file the decoder writes";
}
