#pragma once

// What the rows of the readers beyond calc/ share: the Qt application of the call's child process,
// and the files a call writes into its working folder.

#include "sweep.h"

#include <QByteArray>
#include <QMessageBox>
#include <QString>

#include <initializer_list>
#include <string>

class DialogAnswers;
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

// Writes bytes at path, when it can; whether it wrote them all.
bool WriteBytes(const std::string &path, const QByteArray &bytes);

// Writes text as the file of the file parameter name when the call gives its valid file.
void WriteWhenValid(const Args &a, const std::string &name, const std::string &text);

// The lines the program logged since the last drain, one a line.
std::string DrainedLog();

// The texts of the message boxes shown, one a line.
std::string Boxes(const DialogAnswers &answers);
// The texts of the message boxes shown with one of the icons, each ended by a line end.
std::string BoxTexts(const DialogAnswers &answers, std::initializer_list<QMessageBox::Icon> icons);

// Whether the image is of the size.
bool OfSize(const QImage &image, const Extent &size);

} // namespace sweep::readers
