// Feeds arbitrary bytes to the table loader as a file. What loads is saved and loaded again; the
// first save may drop what does not read back (an unreadable FORMAT, say), from then on saving a
// loaded table must give the same bytes.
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
    const QString again = FuzzFolder().filePath(QStringLiteral("again.xml"));
    const QString third = FuzzFolder().filePath(QStringLiteral("third.xml"));
    if (!document.SaveToFile(saved, kind))
        return 0;
    TbxXmlInstance second;
    if (!second.LoadFromFile(saved, flags, kind) || !second.SaveToFile(again, kind))
        return 0;
    TbxXmlInstance last;
    if (last.LoadFromFile(again, flags, kind) && last.SaveToFile(third, kind)
        && FuzzReadFile(again) != FuzzReadFile(third))
        __builtin_trap();
    return 0;
}
