#pragma once

#include <QtGlobal>

#include <cstring>

namespace TbxSpi {

// The SPI device description that travels in the first 32 bytes of every SPI request's parameter
// block, little-endian as the processor keeps it.
struct TbxSpiParam {
    qint32 busIndex = 0;        // 0 "SPI 0", 1 "SPI 1"
    qint32 chipSelect = 0;      // index in the chip-select list of the bus
    quint32 deviceAddress = 0;  // for reading in read requests, for writing in write requests
    quint32 deviceAddressWidth = 1;
    quint32 registerAddressWidth = 1;
    quint32 dataWidth = 1;
    quint16 registerAddressOrder = 0; // 0 big endian, 1 small endian
    quint16 dataOrder = 0;
    qint32 dataStandard = 0;    // 0 "standard", 1 "nonstandard"
};

static_assert(sizeof(TbxSpiParam) == 32, "the SPI parameter record is 32 bytes without padding");
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the record is sent in the processor's byte order");

} // namespace TbxSpi
