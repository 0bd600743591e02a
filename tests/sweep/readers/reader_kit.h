#pragma once

// What the rows of the readers beyond calc/ share: the Qt application of the call's child process.

class QApplication;

namespace sweep::readers {

// The application object of the call's child process, made on its first use (offscreen). The
// sweep's own process makes none, so that it stays single-threaded and can fork each call.
QApplication &Application();

} // namespace sweep::readers
