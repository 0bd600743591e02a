#pragma once

#include <QString>

#include <cstddef>

// The photograph path of the calibration options: local 8-bit form, NUL-terminated.
namespace DisImagePath {

QString TooLongText();

// Clears the field and stores path; a path that does not fit whole is refused (the field
// keeps its old value) and message gets TooLongText().
bool Store(const QString &path, char *field, size_t fieldSize, QString *message);

} // namespace DisImagePath
