#pragma once

#include "OrbExport.h"

#include <QtGlobal>

// CRC-32 (ISO-HDLC / IEEE 802.3, as zlib computes it). A length of 0 gives 0.
ORB_FRAMEWORK_EXPORT quint32 MB_CRC32(const unsigned char *data, quint32 length);
