// Feeds arbitrary bytes to the table loader as a file, and saves and reloads what loaded.
// The first byte chooses the kind of file and the load flags; the rest is the file.
#include "xml/TbxCommTypes.h"
#include "xml/TbxXmlInstance.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QTemporaryDir &Folder()
{
    static const QTemporaryDir folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || !Folder().isValid())
        return 0;
    const TbxComm::XmlTypeE kind = (data[0] & 1) ? TbxComm::XML_TYPE_REGLIST : TbxComm::XML_TYPE_TBX;
    static const quint64 kFlags[] = {5, 1, 4, 0};
    const quint64 flags = kFlags[(data[0] >> 1) & 3];

    const QString input = Folder().filePath(QStringLiteral("input.xml"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }

    TbxXmlInstance document;
    if (!document.LoadFromFile(input, flags, kind))
        return 0;
    const QString saved = Folder().filePath(QStringLiteral("saved.xml"));
    if (document.SaveToFile(saved, kind)) {
        TbxXmlInstance reread;
        reread.LoadFromFile(saved, flags, kind);
    }
    return 0;
}
