#include "util/INIAgent.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

namespace {

const QString kDefaultIniFile = QStringLiteral("./Config.ini");
const QString kKeyPattern = QStringLiteral("/%1/%2");
// An INI file holds settings; a larger file is none.
constexpr qint64 kMaxIniBytes = 16 << 20;

QString settingsFile(const QString &file)
{
    return file.isEmpty() ? kDefaultIniFile : file;
}

bool refused(const QString &reason)
{
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, reason + QLatin1Char('\n'));
    return false;
}

// A missing file reads as empty; anything but a regular file within the bound is refused, as
// QSettings would wait for ever on a pipe and read a device without end.
bool readWhole(const QString &path, QByteArray &bytes)
{
    if (!QFileInfo::exists(path)) {
        bytes.clear();
        return true;
    }
    QString reason;
    return TbxBoundedRead::Read(path, kMaxIniBytes, bytes, &reason) == TbxBoundedRead::READ || refused(reason);
}

// Whether QSettings may read path: missing (no settings yet) or a regular file within the bound.
bool settingsReadable(const QString &path)
{
    QString reason;
    return !QFileInfo::exists(path) || TbxBoundedRead::Check(path, kMaxIniBytes, &reason) == TbxBoundedRead::READ ||
           refused(reason);
}

// QSettings keeps parsed files and reads one again only when its size or its time
// (in milliseconds) changed: the new file is made newer than the one it replaced.
void keepNewer(const QString &path, const QDateTime &before)
{
    if (!before.isValid() || QFileInfo(path).lastModified() > before)
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
}

// QSettings edits a scratch copy of the file; the result then replaces the file through
// the checked writer, since QSettings' own save can lose the file on a full disk
// without a status.
bool updateSettings(const QString &file, const std::function<void(QSettings &)> &change)
{
    const QString path = settingsFile(file);
    QByteArray bytes;
    if (!readWhole(path, bytes))
        return false;
    const QTemporaryDir scratchFolder;
    if (!scratchFolder.isValid())
        return false;
    const QString scratch = scratchFolder.filePath(QStringLiteral("settings.ini"));
    // QSettings takes a UTF-8 byte-order mark for a format error.
    static const QByteArray kByteOrderMark("\xEF\xBB\xBF");
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, kByteOrderMark.size());
    if (!TbxAtomicWriter::Write(scratch, bytes))
        return false;
    {
        QSettings settings(scratch, QSettings::IniFormat);
        change(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return refused(QStringLiteral("The settings file %1 is no INI file.").arg(path));
    }
    const QDateTime before = QFileInfo(path).lastModified();
    if (!readWhole(scratch, bytes) || !TbxAtomicWriter::Write(path, bytes))
        return false;
    keepNewer(path, before);
    return true;
}

} // namespace

INIAgent::INIAgent() = default;

INIAgent::~INIAgent() = default;

QString INIAgent::ReadIni(QString group, QString key, QString def, int enable, QString file)
{
    if (enable <= 0 || !settingsReadable(settingsFile(file)))
        return def;
    const QSettings settings(settingsFile(file), QSettings::IniFormat);
    return ReadIniFromQSettings(group, key, def, enable, &settings);
}

QString INIAgent::ReadIniFromQSettings(const QString &group, const QString &key, const QString &def,
                                       int enable, const QSettings *settings)
{
    if (enable <= 0 || settings == nullptr)
        return def;
    // A value holding commas reads as a list: its text is given as it stands.
    const QVariant value = settings->value(kKeyPattern.arg(group, key));
    const QString text = value.type() == QVariant::StringList ? value.toStringList().join(QLatin1Char(','))
                                                              : value.toString();
    return text.isEmpty() ? def : text;
}

bool INIAgent::WriteIni(QString group, QString key, QString value, QString file)
{
    return updateSettings(file, [&](QSettings &settings) { settings.setValue(kKeyPattern.arg(group, key), value); });
}

bool INIAgent::WriteGroup(QString group, std::vector<QString> keys, std::vector<QString> values, QString file)
{
    if (keys.size() != values.size())
        return false;
    return updateSettings(file, [&](QSettings &settings) {
        settings.beginGroup(group);
        for (size_t i = 0; i < keys.size(); ++i)
            settings.setValue(keys[i], values[i]);
        settings.endGroup();
    });
}
