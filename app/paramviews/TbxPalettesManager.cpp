/*
 * Turns ".pal" texts into palettes and keeps them in one list for the whole program. A load reads
 * the file under a size limit, parses it into a fresh palette and appends that only on success, so
 * a failed load leaves the list untouched. The parser joins the lines into one comma-separated
 * string, checks its head by pattern, then cuts the name and numbers out by position.
 */
#include "paramviews/TbxPalettesManager.h"

#include "util/ConvertUtils.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

TbxPalettesManager instance;

const QString OPEN_FAILED = QStringLiteral("Failed to open file '%1'!");
const QString FORMAT_ERROR = QStringLiteral("The file format error.");
const QString COUNT_ERROR = QStringLiteral("The file data count error.");

// The head of a palette text once blanks are gone and lines are joined by ","; whatever follows
// the third number is taken as it is.
const QRegularExpression &PaletteHead()
{
    // A text such as "[version],name=Iron_1,[palette],16,128,128," matches. The three numbers are
    // already the first palette entry, not a size, and each needs a comma after it, which
    // ParsePalette adds at every line end.
    static const QRegularExpression head(
        QStringLiteral("^\\[version\\],name=[A-Za-z0-9_]+,\\[palette\\],-?[0-9]+,-?[0-9]+,-?[0-9]+,"));
    return head;
}

QString WithoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n\\f\\v]"));
    return text.remove(blanks);
}

} // namespace

void DeletePalettes(TbxPaletteList &palettes)
{
    for (std::unique_ptr<TbxPalette> &palette : palettes)
        palette.reset();
}

TbxPalettesManager::~TbxPalettesManager()
{
    Clear();
}

TbxPalettesManager &TbxPalettesManager::GetInstance()
{
    return instance;
}

// The pointer survives later loads, since the list moves only its owning pointers, but not
// RemovePalette of that entry or Clear.
const TbxPalette *TbxPalettesManager::GetPalette(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_palettes[size_t(index)].get();
}

void TbxPalettesManager::RemovePalette(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Later palettes move down by one, so indexes held elsewhere must be adjusted.
    m_palettes.erase(m_palettes.begin() + index);
}

void TbxPalettesManager::Clear()
{
    DeletePalettes(m_palettes);
    m_palettes.clear();
}

bool TbxPalettesManager::ParsePalette(const QString &text, TbxPalette &palette, QString &error, QString *note)
{
    QString joined;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        // Empty lines are skipped; a line of blanks still adds its ",".
        if (!line.isEmpty())
            joined += WithoutBlanks(line) + QLatin1Char(',');
    }
    joined = WithoutBlanks(joined);
    if (!PaletteHead().match(joined).hasMatch()) {
        error = FORMAT_ERROR;
        return false;
    }
    // The name is stored before the numbers are checked, so a refused text may already have
    // renamed the caller's palette.
    const int equals = joined.indexOf(QLatin1Char('='));
    palette.name = joined.mid(equals + 1, joined.indexOf(QLatin1Char(','), equals) - equals - 1);

    // The rest after "[palette]" starts and ends with a comma: ",16,128,128," becomes "16,128,128"
    // once both are cut off.
    QString numbers = joined.mid(joined.lastIndexOf(QLatin1Char(']')) + 1);
    numbers.truncate(numbers.lastIndexOf(QLatin1Char(',')));
    numbers.remove(0, numbers.indexOf(QLatin1Char(',')) + 1);
    std::vector<int> values;
    QString refused;
    if (!ConvertUtils::ReadIntVector(values, numbers, QStringLiteral(","), &refused)) {
        error = FORMAT_ERROR + QStringLiteral(" The palette value \"%1\" is not a whole number.").arg(refused);
        return false;
    }
    if (values.size() != size_t(NUMBERS)) {
        error = COUNT_ERROR;
        return false;
    }
    palette.entries.assign(TbxPalette::ENTRIES, {0, 0, 0});
    int limited = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const int used = std::clamp(values[i], 0, 255);
        // The order of the tests matters: limited++ counts each changed value even without a note,
        // and only the first is described. A 300 at i = 5 is noted as palette value 1, number 6,
        // and stored as 255 in entries[1][2].
        if (used != values[i] && limited++ == 0 && note)
            *note = QStringLiteral("palette value %1 (number %2): %3 given, %4 used")
                        .arg(i / 3)
                        .arg(i + 1)
                        .arg(values[i])
                        .arg(used);
        palette.entries[i / 3][i % 3] = used;
    }
    if (limited > 0 && note)
        *note = QStringLiteral("%1 palette value(s) limited into 0 .. 255, the first %2.").arg(limited).arg(*note);
    return true;
}

bool TbxPalettesManager::LoadPaletteFile(const QString &path, QString &error)
{
    QByteArray bytes;
    QString reason;
    if (TbxBoundedRead::ReadText(path, MAX_FILE_BYTES, bytes, &reason) != TbxBoundedRead::READ) {
        error = TbxBoundedRead::Explain(OPEN_FAILED.arg(path), path, reason);
        return false;
    }
    auto palette = std::make_unique<TbxPalette>();
    QString note;
    if (!ParsePalette(QString::fromUtf8(bytes.constData(), bytes.size()), *palette, error, &note)) {
        error = TbxBoundedRead::NamingFile(error, path);
        return false;
    }
    // Limited values do not refuse the file; they only leave a warning in the log.
    if (!note.isEmpty())
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, QStringLiteral("%1: %2").arg(path, note));
    m_palettes.push_back(std::move(palette));
    return true;
}
