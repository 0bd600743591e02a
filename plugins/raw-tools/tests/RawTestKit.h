#pragma once

#include "record/TbxRawFileInst.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace rawkit {

// Loads a small register table: the exposure items (an exclusive-bound digital gain and a FLOAT
// ISP digital gain), the WDR ratios, the ISO and the 16 black levels with exclusive bounds, under
// the names of the platform (0 or 1; 2 names like 0, which that platform's lookups never find),
// with "DEFAULT_ALIGN" when align is not empty. The chip code name picks the features.
bool LoadTable(QTemporaryDir &dir, int platform = 0, const QString &align = QStringLiteral("32"),
               const QString &chip = QStringLiteral("CHIP6"));
void UnloadTable();

bool WriteFile(const QString &path, const QByteArray &bytes);
bool WriteText(const QString &path, const QString &text);

// Samples of exposure e of frame f at (x, y), below 2^bits.
quint16 Sample(quint32 f, quint32 e, quint32 x, quint32 y, quint32 bits);
// One exposure in the stored layouts: one byte or one 16-bit word per sample, or packed rows of
// rowLength bytes.
QByteArray NonCompactExposure(quint32 f, quint32 e, quint32 width, quint32 height, quint32 bits);
QByteArray CompactExposure(quint32 f, quint32 e, quint32 width, quint32 height, quint32 bits, quint32 rowLength);
// A RAW file of frames frames of exposures exposures each.
QByteArray RawFile(quint32 frames, quint32 exposures, quint32 width, quint32 height, quint32 bits, bool compact,
                   quint32 rowLength = 0);
// The packed row length of width samples of bits with an alignment.
quint32 CompactRow(quint32 width, quint32 bits, quint32 align = 32);

// A record loaded from path that needs no options (fails the test otherwise).
std::unique_ptr<RawTools::TbxRawFileInst> Loaded(const QString &path);

// An information file's common block.
QString CommonText(quint32 width, quint32 height, quint32 bits, const QString &bayer, int wdrMode,
                   const QString &extra = QString());

} // namespace rawkit
