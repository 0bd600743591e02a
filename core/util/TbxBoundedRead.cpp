#include "util/TbxBoundedRead.h"

#include "regular_file.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <new>
#include <string>

namespace {

std::uint64_t Bound(qint64 maxBytes)
{
    return maxBytes < 0 ? 0 : static_cast<std::uint64_t>(maxBytes);
}

TbxBoundedRead::Status Mapped(calcfiles::FileCheck check, const std::string &text, QString *reason)
{
    if (reason)
        *reason = check == calcfiles::FileCheck::Ok ? QString() : QString::fromStdString(text);
    switch (check) {
    case calcfiles::FileCheck::Ok:
        return TbxBoundedRead::READ;
    case calcfiles::FileCheck::TooLarge:
        return TbxBoundedRead::TOO_LARGE;
    case calcfiles::FileCheck::CannotOpen:
    case calcfiles::FileCheck::NotRegular:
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
    std::string text;
    std::string content;
    const calcfiles::FileCheck check =
        calcfiles::read_regular_file(QFile::encodeName(path).toStdString(), Bound(bound), content, &text);
    if (check == calcfiles::FileCheck::Ok) {
        try {
            bytes = QByteArray(content.data(), int(content.size()));
        } catch (const std::bad_alloc &) {
            return Mapped(calcfiles::FileCheck::ReadFailed, "not enough memory to read " + path.toStdString(), reason);
        }
    }
    return Mapped(check, text, reason);
}

TbxBoundedRead::Status TbxBoundedRead::Check(const QString &path, qint64 maxBytes, QString *reason)
{
    std::string text;
    return Mapped(calcfiles::check_regular_file(QFile::encodeName(path).toStdString(), Bound(maxBytes), &text), text, reason);
}
