#pragma once

#include <QByteArray>
#include <QtGlobal>

// The debug dumps the board returns when a debug-information capture stops, one layout per kind
// (address): AE 0xff201000, AWB 0xff202000, dehaze 0xff203000, BLC 0xff200000. Each holds frames
// whole records numbered from 1; the AWB zone count and the dehaze block room follow the chip
// named by the packet's device code name, as the program's decoders expect them.
namespace EmulatorDebugDumps {

constexpr quint32 AE_ADDRESS = 0xff201000u;
constexpr quint32 AWB_ADDRESS = 0xff202000u;
constexpr quint32 DEHAZE_ADDRESS = 0xff203000u;
constexpr quint32 BLC_ADDRESS = 0xff200000u;

// The dump of that kind; empty for another address. width and height are the image size the
// dehaze dump names.
QByteArray Make(quint32 address, quint32 frames, const QByteArray &codeName, quint32 width, quint32 height);

// AWB zones of one record on that chip: 1024 or 4096.
quint32 AwbZones(const QByteArray &codeName);
// Dehaze blocks a record has room for on that chip: 384 or 1024.
quint32 DehazeBlocks(const QByteArray &codeName);

} // namespace EmulatorDebugDumps
