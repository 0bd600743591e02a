// The LeakSanitizer rules of every test program and of the sweep's programs (tb_lsan_rules).

// Qt's offscreen platform keeps its screen objects until the process ends; LeakSanitizer
// (sanitizer builds) would report them in every test program and in every sweep call that makes
// an application object. The same holds for the Python interpreter that calcColorMatrix embeds:
// its objects, those of the distribution's extension modules it imports (numpy, scipy, the
// standard library's) and of the OpenSSL that its hash module loads live until the process
// ends; their stacks often end inside those uninstrumented libraries. Fontconfig, which Qt's font
// database starts on its first use, keeps blocks of its configuration that the leak check of a
// sweep call, made before the process ends, finds unreachable; their stacks end inside it (it
// has no frame pointers), whatever file the call read. Leaks of our own objects are still
// reported: their allocation stacks start in our code.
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
           "leak:libcrypto.so.3\n"
           "leak:libfontconfig.so.1\n";
}
