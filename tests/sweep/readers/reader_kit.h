#pragma once

// What the rows of the readers beyond calc/ share: the Qt application of the call's child process,
// and the files a call writes into its working folder.

#include "sweep.h"

#include <QByteArray>
#include <QString>

#include <string>

class QApplication;
class QImage;

namespace sweep::readers {

// The application object of the call's child process, made on its first use (offscreen). The
// sweep's own process makes none, so that it stays single-threaded and can fork each call.
QApplication &Application();

// The path a call's file stands at, absolute in the call's working folder as a file dialog gives
// it; an empty path stays empty.
QString AbsolutePath(const std::string &path);

// Whether the call can write the file of a file parameter: a written form of a plain name in the
// working folder.
bool Writable(const Value &value);

// Writes bytes at path, when it can.
void WriteBytes(const std::string &path, const QByteArray &bytes);

// Whether the image is of the size.
bool OfSize(const QImage &image, const Extent &size);

} // namespace sweep::readers
