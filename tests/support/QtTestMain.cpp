#include "OrbNumericLocale.h"

#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

#ifdef __SANITIZE_THREAD__
// The test executable exports its cv::parallel_for_ (below), which OpenCV declares without a
// visibility of its own.
#pragma GCC visibility push(default)
#include <opencv2/core/utility.hpp>
#pragma GCC visibility pop
#include <sanitizer/tsan_interface.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>

namespace {

// OpenCV hands a loop's stripes to its threads, and their end back, through TBB, which is not
// built with the sanitizer: the caller's writes are ordered before each stripe and each stripe
// before the caller goes on, as OpenCV guarantees. The stripes stay unordered among themselves.
class OrderedLoopBody : public cv::ParallelLoopBody
{
public:
    explicit OrderedLoopBody(const cv::ParallelLoopBody &body) : body_(body) {}

    void operator()(const cv::Range &range) const override
    {
        __tsan_acquire(const_cast<char *>(&start_));
        body_(range);
        __tsan_release(const_cast<char *>(&end_));
    }

    void Start() { __tsan_release(&start_); }
    void End() { __tsan_acquire(&end_); }

private:
    const cv::ParallelLoopBody &body_;
    char start_ = 0;
    char end_ = 0;
};

using ParallelFor = void (*)(const cv::Range &, const cv::ParallelLoopBody &, double);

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

void cv::parallel_for_(const cv::Range &range, const cv::ParallelLoopBody &body, double nstripes)
{
    static const auto opencv = reinterpret_cast<ParallelFor>(
        dlsym(RTLD_NEXT, "_ZN2cv13parallel_for_ERKNS_5RangeERKNS_16ParallelLoopBodyEd"));
    if (opencv == nullptr) {
        std::fprintf(stderr, "thread sanitizer test main: cv::parallel_for_ not found\n");
        std::abort();
    }
    OrderedLoopBody ordered(body);
    ordered.Start();
    opencv(range, ordered, nstripes);
    ordered.End();
}
#endif

// Qt's offscreen platform keeps its screen objects until the process ends; LeakSanitizer
// (sanitizer builds) would report them in every test executable. The same holds for the
// Python interpreter that calcColorMatrix embeds: its objects, those of the distribution's
// extension modules it imports (numpy, scipy, the standard library's) and of the OpenSSL
// that its hash module loads live until the process ends; their stacks often end inside
// those uninstrumented libraries. Leaks of our own objects are still reported: their
// allocation stacks start in our code.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QObject::QObject\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:libpython3.11.so\n"
           "leak:/usr/lib/python3/dist-packages/\n"
           "leak:/usr/lib/python3.11/lib-dynload/\n"
           "leak:libcrypto.so.3\n";
}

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
    // OpenCV's loops run on four threads of its pool (the hand-over is ordered above).
    cv::setNumThreads(std::min(4, cv::getNumberOfCPUs()));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Tasks a test left on the global pool end while the application object exists: its
    // destructor waits for them only after it has cleared the instance their threads read.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
