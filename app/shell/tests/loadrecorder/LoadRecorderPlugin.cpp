/*
 * Appends a line to the record file as soon as the library is loaded, before any plug-in object
 * exists, and offers Qt no image format.
 */
#include "LoadRecorderPlugin.h"

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void RecordLoad()
{
    const char *record = std::getenv("TB_LOAD_RECORD");
    if (record == nullptr || record[0] == '\0')
        return;
    // Append mode keeps the lines of earlier loads.
    if (FILE *file = std::fopen(record, "a")) {
        std::fputs("loaded\n", file);
        std::fclose(file);
    }
}

} // namespace

QImageIOPlugin::Capabilities LoadRecorderPlugin::capabilities(QIODevice *, const QByteArray &) const
{
    return {};
}

QImageIOHandler *LoadRecorderPlugin::create(QIODevice *, const QByteArray &) const
{
    return nullptr;
}
