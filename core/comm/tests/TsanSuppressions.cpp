// Qt 5 as the distribution ships it is not built with ThreadSanitizer: the
// synchronisation inside a few of its out-of-line functions cannot be seen.
// Reports that come from there alone are left out; everything else stands.
extern "C" __attribute__((visibility("default"))) const char *__tsan_default_suppressions();

extern "C" const char *__tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n" // QThread's own wait and wake at thread end
           "race:QString::operator=\n";            // reference count of shared text data
}
