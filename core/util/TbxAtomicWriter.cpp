/*
 * The static calls all end in Open and Commit on a QSaveFile. The image and copy calls first bring
 * the complete content into memory and then go through Write and Save, so a failed encoding or
 * read ends before the target is involved.
 */
#include "util/TbxAtomicWriter.h"

#include "util/TbxBoundedRead.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

bool Fail(QSaveFile &file, QString *error)
{
    // The text is taken first, because cancelWriting sets an error of its own.
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

} // namespace

bool TbxAtomicWriter::Write(const QString &path, const QByteArray &bytes, QString *error)
{
    return Save(path, bytes, error) == WRITTEN;
}

bool TbxAtomicWriter::WriteImage(const QString &path, const QImage &image, const char *format, QString *error)
{
    // Qt lists its formats in lower case; with a null format, "shot.PNG" gives "png".
    const QByteArray name = format ? QByteArray(format).toLower() : QFileInfo(path).suffix().toLower().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The tests run in this order, so nothing is encoded for a null image or an unknown format. An
    // encoder that fails halfway spoils only the buffer.
    if (image.isNull() || !QImageWriter::supportedImageFormats().contains(name) || !buffer.open(QIODevice::WriteOnly) ||
        !image.save(&buffer, name.constData())) {
        if (error)
            *error = QStringLiteral("The image cannot be encoded as %1.").arg(QString::fromLatin1(name));
        return false;
    }
    return Write(path, bytes, error);
}

bool TbxAtomicWriter::CopyFile(const QString &source, const QString &target, QString *error)
{
    QByteArray bytes;
    QString reason;
    // The source is read completely before the target is opened, at the cost of holding the whole
    // file in memory.
    if (TbxBoundedRead::Read(source, TbxBoundedRead::IMAGE_FILE_BYTES, bytes, &reason) != TbxBoundedRead::READ) {
        if (error)
            *error = TbxBoundedRead::NamingFile(QStringLiteral("The file cannot be copied."), source, reason);
        return false;
    }
    return Write(target, bytes, error);
}

TbxAtomicWriter::Status TbxAtomicWriter::Save(const QString &path, const QByteArray &bytes, QString *error)
{
    TbxAtomicWriter writer(path);
    if (!writer.Open(error))
        return OPEN_FAILED;
    return writer.Commit(bytes, error) ? WRITTEN : WRITE_FAILED;
}

TbxAtomicWriter::TbxAtomicWriter(const QString &path)
    : m_file(std::make_unique<QSaveFile>(path))
{
}

TbxAtomicWriter::~TbxAtomicWriter()
{
    // After an Open without a Commit, this drops the temporary file and leaves the target as it
    // was.
    if (m_file->isOpen())
        m_file->cancelWriting();
}

bool TbxAtomicWriter::Open(QString *error)
{
    // Calling it again while open succeeds without opening twice. Fail runs only when the open
    // fails, and its false becomes the result.
    return m_file->isOpen() || m_file->open(QIODevice::WriteOnly) || Fail(*m_file, error);
}

bool TbxAtomicWriter::Commit(const QByteArray &bytes, QString *error)
{
    QSaveFile &file = *m_file;
    if (!file.isOpen())
        return false;
    // commit() alone can report success when its last flush fails (a full disk): the
    // write, the flush and the device's error are checked before it.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return Fail(file, error);
    // No cancel is needed here: a failed commit has already discarded the temporary file.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
