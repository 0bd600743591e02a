#include "OrbNumericLocale.h"

#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#ifdef __SANITIZE_THREAD__
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <link.h>
#include <string>

namespace {

// The folder of the QtCore this process runs with, "" if none is loaded.
std::string LoadedQtCoreFolder()
{
    std::string folder;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const char *name = info->dlpi_name;
            const char *base = name != nullptr ? std::strrchr(name, '/') : nullptr;
            if (base == nullptr || std::strncmp(base + 1, "libQt5Core.so", 13) != 0)
                return 0;
            char real[PATH_MAX];
            if (realpath(name, real) == nullptr)
                return 0;
            std::string path(real);
            *static_cast<std::string *>(data) = path.substr(0, path.rfind('/'));
            return 1;
        },
        &folder);
    return folder;
}

// QtCore must be the build made with the sanitizer (scripts/tsan-qt.sh), which the build's run
// path names: with the distribution's, Qt's locks and atomics (its event queues, thread pool,
// futures, semaphores, reference counts) are invisible, and every hand-over through them would
// be reported as a race.
bool RunsWithInstrumentedQtCore()
{
    char expected[PATH_MAX];
    const std::string loaded = LoadedQtCoreFolder();
    if (realpath(TUNEBENCH_TSAN_QTCORE, expected) != nullptr && loaded == expected)
        return true;
    std::fprintf(stderr,
                 "thread sanitizer test main: QtCore is loaded from \"%s\", not from the sanitizer's build in "
                 "\"%s\" (see scripts/tsan-qt.sh)\n",
                 loaded.c_str(), TUNEBENCH_TSAN_QTCORE);
    return false;
}

} // namespace
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef __SANITIZE_THREAD__
    if (!RunsWithInstrumentedQtCore())
        return 1;
#endif
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
#ifdef __SANITIZE_THREAD__
    // OpenCV's loops run on four threads of its pool (the rules' object orders the hand-over).
    cv::setNumThreads(std::min(4, cv::getNumberOfCPUs()));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Tasks a test left on the global pool end while the application object exists: its
    // destructor waits for them only after it has cleared the instance their threads read.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
