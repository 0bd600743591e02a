/*
 * Reads or checks a user's file under a byte bound and reports a status, with a reason text for
 * callers that pass a pointer for it. Read and Check leave the judgement of the file to calcfiles
 * and translate its verdict through Mapped; ReadText builds on Read, Open and LoadImage on Check.
 * Bytes and images are gathered in locals and handed over after the last test, so a refusal leaves
 * the caller's object as it was. Explain and NamingFile build message texts from such a reason and
 * look at the disk just to see whether the path exists.
 */
#include "util/TbxBoundedRead.h"

#include "regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include <sys/stat.h>

namespace {

std::uint64_t Bound(qint64 maxBytes)
{
    // A plain cast would turn -1 into the largest 64-bit value and so lift the limit; a negative
    // bound becomes 0 instead.
    return maxBytes < 0 ? 0 : static_cast<std::uint64_t>(maxBytes);
}

TbxBoundedRead::Status Mapped(calcfiles::FileCheck check, const std::string &text, QString *reason)
{
    // A success empties the caller's reason, so that a text from an earlier call does not linger.
    if (reason)
        *reason = check == calcfiles::FileCheck::Ok ? QString() : QString::fromStdString(text);
    switch (check) {
    case calcfiles::FileCheck::Ok:
        return TbxBoundedRead::READ;
    case calcfiles::FileCheck::TooLarge:
        return TbxBoundedRead::TOO_LARGE;
    case calcfiles::FileCheck::CannotOpen:
    case calcfiles::FileCheck::NotRegular:
    // These three verdicts share OPEN_FAILED; the reason text is what tells them apart.
    case calcfiles::FileCheck::ReadFailed:
        break;
    }
    return TbxBoundedRead::OPEN_FAILED;
}

} // namespace

TbxBoundedRead::Status TbxBoundedRead::Read(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *reason)
{
    // A QByteArray holds less than 2 GiB.
    const qint64 bound = std::min<qint64>(maxBytes, std::numeric_limits<int>::max() - 1);
    const std::string name = QFile::encodeName(path).toStdString();
    std::string text;
    std::FILE *opened = nullptr;
    const calcfiles::FileCheck check = calcfiles::open_regular_file(name, Bound(bound), opened, &text);
    if (check != calcfiles::FileCheck::Ok)
        return Mapped(check, text, reason);
    // Closes the file on each return below, the refusals included.
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(opened, &std::fclose);
    // Read straight into the buffer: the file's size, then one byte more to see that it did
    // not grow beyond the bound meanwhile.
    struct stat info;
    QByteArray content;
    try {
        // Asks the open handle, not the path, so the size belongs to the file that was checked
        // even if the name has since moved to another.
        if (::fstat(fileno(file.get()), &info) != 0)
            return Mapped(calcfiles::FileCheck::ReadFailed, "cannot read " + name, reason);
        // Also keeps the int cast below in range, as bound is at most 2147483646.
        if (info.st_size > bound)
            return Mapped(calcfiles::FileCheck::TooLarge, name + " grew while it was read", reason);
        content.resize(int(info.st_size));
    } catch (const std::bad_alloc &) {
        return Mapped(calcfiles::FileCheck::ReadFailed, "not enough memory to read " + name, reason);
    }
    const size_t got = std::fread(content.data(), 1, size_t(content.size()), file.get());
    // A file that shrank meanwhile yields fewer bytes than the buffer has, say 90 of 100, and is
    // refused instead of returned with an unfilled tail.
    if (std::ferror(file.get()) || got != size_t(content.size()))
        return Mapped(calcfiles::FileCheck::ReadFailed, "cannot read " + name, reason);
    // One byte past the size taken above is enough to refuse, even if the longer file would still
    // fit the bound.
    if (std::fgetc(file.get()) != EOF)
        return Mapped(calcfiles::FileCheck::TooLarge, name + " grew while it was read", reason);
    bytes = content;
    return Mapped(calcfiles::FileCheck::Ok, text, reason);
}

TbxBoundedRead::Status TbxBoundedRead::ReadText(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *reason)
{
    // Kept apart from bytes because the zero byte test can still refuse after Read has succeeded.
    QByteArray content;
    const Status status = Read(path, maxBytes, content, reason);
    if (status != READ)
        return status;
    // The offset counts from 0: the text "ab" followed by a zero byte gives 2.
    const int zero = content.indexOf('\0');
    if (zero >= 0) {
        if (reason)
            *reason = QStringLiteral("%1 holds a zero byte at offset %2: a text file holds none").arg(path).arg(zero);
        return OPEN_FAILED;
    }
    bytes = content;
    return READ;
}

TbxBoundedRead::Status TbxBoundedRead::Check(const QString &path, qint64 maxBytes, QString *reason)
{
    std::string text;
    // The bound goes on uncut here, ANY_SIZE included; Read lowers it because it must fit a
    // QByteArray.
    return Mapped(calcfiles::check_regular_file(QFile::encodeName(path).toStdString(), Bound(maxBytes), &text), text,
                  reason);
}

TbxBoundedRead::Status TbxBoundedRead::Open(QFile &file, qint64 maxBytes, QIODevice::OpenMode mode, QString *reason)
{
    // Opened by its name again, so that the file keeps its name for its readers' messages.
    const Status status = Check(file.fileName(), maxBytes, reason);
    if (status != READ)
        return status;
    // ReadOnly is added so that a caller may pass just an extra flag such as QIODevice::Text.
    if (!file.open(mode | QIODevice::ReadOnly)) {
        if (reason)
            *reason = QStringLiteral("cannot open %1: %2").arg(file.fileName(), file.errorString());
        return OPEN_FAILED;
    }
    return READ;
}

bool TbxBoundedRead::LoadImage(const QString &path, QImage &image, QString *reason)
{
    if (Check(path, IMAGE_FILE_BYTES, reason) != READ)
        return false;
    // QImage::load replaces its own object even when decoding fails, so the caller's image is not
    // used for the attempt.
    QImage decoded;
    if (!decoded.load(path)) {
        if (reason)
            *reason = QStringLiteral("%1 is no image that can be read").arg(path);
        return false;
    }
    image = decoded;
    return true;
}

QString TbxBoundedRead::Explain(const QString &message, const QString &path, const QString &reason)
{
    if (reason.isEmpty() || !QFileInfo::exists(path))
        return message;
    return message + QLatin1Char(' ') + reason;
}

QString TbxBoundedRead::NamingFile(const QString &message, const QString &path, const QString &reason)
{
    if (path.isEmpty())
        return message;
    const QString naming = reason.isEmpty() || !QFileInfo::exists(path) ? QStringLiteral("File: ") + path : reason;
    // A message that already ends its line gets no second break: "Failed" and path "/a/b.txt"
    // without a reason give "Failed", then "File: /a/b.txt" on the next line.
    return message.endsWith(QLatin1Char('\n')) ? message + naming : message + QLatin1Char('\n') + naming;
}
