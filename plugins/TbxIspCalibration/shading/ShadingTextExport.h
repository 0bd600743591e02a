#pragma once

#include <QString>
#include <QtGlobal>

// Writing the shading exports: whole texts written at once (a full disk is reported, an
// old file is replaced only by a complete one) and the number lists of the table texts.
namespace ShadingTextExport {

// Writes text (ASCII) to path. False with openError in error when the file cannot be
// created, with "Failed to write '<path>'." when it cannot be written completely.
bool Save(const QString &path, const QString &text, const QString &openError, QString &error);

// count values in decimal joined by separator.
QString Join(const quint16 *values, int count, const QString &separator);

// folder + "/" + name; folder may end with "/" already.
QString InFolder(const QString &folder, const QString &name);

} // namespace ShadingTextExport
