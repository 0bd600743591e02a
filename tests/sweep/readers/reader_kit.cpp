#include "reader_kit.h"

#include <QApplication>

#include <memory>

namespace sweep::readers {

QApplication &Application()
{
    static int argc = 1;
    static char name[] = "tunebench_sweep";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application;
    if (!application)
        application = std::make_unique<QApplication>(argc, argv);
    return *application;
}

} // namespace sweep::readers
