// Feeds arbitrary bytes to the table loader as a file, and saves and reloads what loaded.
// The first byte chooses the kind of file and the load flags; the rest is the file.
#include "FuzzInput.h"
#include "xml/TbxXmlInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || !FuzzFolder().isValid())
        return 0;
    const TbxComm::XmlTypeE kind = FuzzKind(data[0]);
    const quint64 flags = FuzzFlags(data[0]);

    const QString input = FuzzFolder().filePath(QStringLiteral("input.xml"));
    if (!FuzzWriteFile(input, reinterpret_cast<const char *>(data + 1), size - 1))
        return 0;

    TbxXmlInstance document;
    if (!document.LoadFromFile(input, flags, kind))
        return 0;
    const QString saved = FuzzFolder().filePath(QStringLiteral("saved.xml"));
    if (document.SaveToFile(saved, kind)) {
        TbxXmlInstance reread;
        reread.LoadFromFile(saved, flags, kind);
    }
    return 0;
}
