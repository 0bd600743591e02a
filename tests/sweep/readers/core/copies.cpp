// The copy of a user's file that replaces its target as a whole: the source is read within its
// bound before anything is written.

#include "reader_kit.h"
#include "sweep.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"

#include <QFile>

SWEEP_ROW(ReadersCore, "TbxAtomicWriter::CopyFile")
{
    row.reads = {"core/util/TbxAtomicWriter.cpp"};
    // The call writes the source's bytes when its form is the valid one; any bytes are a file to copy.
    row.text("source", sweep::Kind::FilePath, "source.bin").field({"file"}).bound(TbxBoundedRead::IMAGE_FILE_BYTES);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        const QString source = QString::fromStdString(a.text("source"));
        const QByteArray bytes("the bytes of the source");
        if (a["source"].label == "valid") {
            QFile file(source);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return c.refused("the source could not be written");
        }
        c.outputFile("copy.bin", "the copy");
        QString error;
        if (!TbxAtomicWriter::CopyFile(source, QStringLiteral("copy.bin"), &error))
            return c.refused(error.toStdString());
        QFile copy(QStringLiteral("copy.bin"));
        QFile original(source);
        c.expect(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly) && copy.readAll() == original.readAll(),
                 "the whole source copied");
        return c.accepted();
    };
}
