#include "util/INIAgent.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

const QString kDefaultIniFile = QStringLiteral("./Config.ini");
const QString kKeyPattern = QStringLiteral("/%1/%2");
// An INI file holds settings; a larger file is none.
constexpr qint64 kMaxIniBytes = 16 << 20;
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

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
    return TbxBoundedRead::ReadText(path, kMaxIniBytes, bytes, &reason) == TbxBoundedRead::READ || refused(reason);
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

} // namespace

// QSettings edits a scratch copy of the file; the result then replaces the file through
// the checked writer, since QSettings' own save can lose the file on a full disk
// without a status.
bool INIAgent::UpdateSettings(const QString &file, const std::function<void(QSettings &)> &change)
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

namespace {

// A key as QSettings takes it: its parts joined by "/", without empty ones.
QString normalizedKey(const QString &key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

// The character of the escape "%XX" or "%UXXXX" at i of an INI name and the index after it; false
// when none stands there.
bool escapedChar(const QByteArray &name, int i, QChar &c, int &next)
{
    if (name.at(i) != '%')
        return false;
    const int first = i + 1 < name.size() && name.at(i + 1) == 'U' ? i + 2 : i + 1;
    const int digits = first == i + 2 ? 4 : 2;
    const QByteArray code = name.mid(first, digits);
    const bool hex = code.size() == digits && std::all_of(code.begin(), code.end(), [](char d) {
        return std::isxdigit(static_cast<unsigned char>(d)) != 0;
    });
    quint32 value = 0;
    if (!hex || !TbxFiniteNumber::ReadUInt(QString::fromLatin1(code), 0, 0xFFFF, value, TbxFiniteNumber::HEXADECIMAL))
        return false;
    c = QChar(ushort(value));
    next = first + digits;
    return true;
}

// A section or key name of an INI file as QSettings reads it: "\\" separates parts, "%XX" and
// "%UXXXX" are the characters of those hexadecimal codes, any other byte is a Latin-1 character.
QString unescapedName(const QByteArray &name)
{
    QString result;
    for (int i = 0; i < name.size();) {
        QChar c;
        int next = i + 1;
        if (name.at(i) == '\\')
            c = QLatin1Char('/');
        else if (!escapedChar(name, i, c, next))
            c = QLatin1Char(name.at(i));
        result += c;
        i = next;
    }
    return result;
}

// Where a line's key ends ("=") and its value ends (a ";" comment or the line's end), outside quotes.
void splitIniLine(const QByteArray &line, int &equals, int &end)
{
    equals = -1;
    end = line.size();
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const char ch = line.at(i);
        if (ch == '\\')
            ++i;
        else if (ch == '"')
            quoted = !quoted;
        else if (ch == '=' && !quoted && equals < 0)
            equals = i;
        else if (ch == ';' && !quoted) {
            end = i;
            return;
        }
    }
}

// The text of key's value in the INI bytes as it stands (of its last line); false when no line holds the key.
bool rawIniValue(QByteArray bytes, const QString &key, const QTextCodec *codec, QString &text)
{
    if (bytes.startsWith(kByteOrderMark)) {
        bytes.remove(0, kByteOrderMark.size());
        codec = QTextCodec::codecForName("UTF-8");
    }
    bytes.replace('\r', '\n');
    QString section;
    bool found = false;
    for (const QByteArray &whole : bytes.split('\n')) {
        const QByteArray line = whole.trimmed();
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            const QByteArray name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
            else
                section = unescapedName(name) + QLatin1Char('/');
            continue;
        }
        int equals = -1, end = 0;
        splitIniLine(line, equals, end);
        if (equals < 0 || end < equals || normalizedKey(section + unescapedName(line.left(equals).trimmed())) != key)
            continue;
        const QByteArray value = line.mid(equals + 1, end - equals - 1).trimmed();
        text = codec ? codec->toUnicode(value) : QString::fromLatin1(value);
        found = true;
    }
    return found;
}

// A value holding commas, which QSettings reads as a list without the spaces and quotes around its
// items: the text of its line as it stands, or the items joined by commas when the file does not hold
// that list (changed since, or written with escapes).
QString listText(const QSettings &settings, const QString &key, const QStringList &items)
{
    const QString joined = items.join(QLatin1Char(','));
    const auto bare = [](QString text) {
        return text.remove(QLatin1Char('"')).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    };
    QByteArray bytes;
    QString raw;
    const QString fullKey = normalizedKey(settings.group() + QLatin1Char('/') + key);
    if (settings.format() != QSettings::IniFormat || !readWhole(settings.fileName(), bytes)
        || !rawIniValue(bytes, fullKey, settings.iniCodec(), raw) || bare(raw) != bare(joined))
        return joined;
    return raw;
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
    const QString path = kKeyPattern.arg(group, key);
    const QVariant value = settings->value(path);
    const QString text =
        value.type() == QVariant::StringList ? listText(*settings, path, value.toStringList()) : value.toString();
    return text.isEmpty() ? def : text;
}

bool INIAgent::WriteIni(QString group, QString key, QString value, QString file)
{
    return UpdateSettings(file, [&](QSettings &settings) { settings.setValue(kKeyPattern.arg(group, key), value); });
}

bool INIAgent::WriteGroup(QString group, std::vector<QString> keys, std::vector<QString> values, QString file)
{
    if (keys.size() != values.size())
        return false;
    return UpdateSettings(file, [&](QSettings &settings) {
        settings.beginGroup(group);
        for (size_t i = 0; i < keys.size(); ++i)
            settings.setValue(keys[i], values[i]);
        settings.endGroup();
    });
}
