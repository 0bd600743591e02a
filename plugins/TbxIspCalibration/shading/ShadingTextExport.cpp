/*
 * Writes finished export texts to disk, builds the number lists and paths they need, and reads and
 * writes the RawIDs attribute of a project element. Loading goes from the attribute text through
 * the comma-separated pieces to a list of numbers, which a restoring caller resolves to RAWs
 * through the RAW list singleton. Parsing fills a local list and moves it out at the very end, so
 * a bad piece cannot leave a half-filled result.
 */
#include "shading/ShadingTextExport.h"

#include "shading/ShadingUnitList.h"

#include "rawlist/TbxCalibManager.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxAtomicWriter.h"

#include <tinyxml2.h>

#include <limits>
#include <utility>

namespace ShadingTextExport {

bool Save(const QString &path, const QString &text, const QString &openError, QString &error)
{
    switch (TbxAtomicWriter::Save(path, text.toLatin1())) {
    case TbxAtomicWriter::WRITTEN:
        return true;
    case TbxAtomicWriter::OPEN_FAILED:
        error = openError;
        return false;
    case TbxAtomicWriter::WRITE_FAILED:
        break;
    }
    error = QStringLiteral("Failed to write '%1'.").arg(path);
    return false;
}

QString Join(const quint16 *values, int count, const QString &separator)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += separator;
        text += QString::number(values[i]);
    }
    return text;
}

QString InFolder(const QString &folder, const QString &name)
{
    // An empty folder gives the bare name; adding the slash there would make the path start at the
    // root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace ShadingTextExport

namespace ShadingProject {

bool ParseRawIds(const QString &text, const QString &field, RawIds &ids, QString &error)
{
    RawIds result;
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < pieces.size(); ++i) {
        int id = 0;
        if (!TbxFiniteNumber::ReadIntIn(pieces[i], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                        TbxFiniteNumber::Field(QStringLiteral("%1[%2]").arg(field).arg(i)), id, error))
            return false;
        result.ids.push_back(id);
    }
    // With units 3 and 5 and 5 current the text is "3,5,5", which gives ids {3, 5} and current 5;
    // "3,5," gives the same ids and no current unit.
    if (!text.endsWith(QLatin1Char(',')) && !result.ids.empty()) {
        result.hasCurrent = true;
        result.current = result.ids.back();
        result.ids.pop_back();
    }
    ids = std::move(result);
    return true;
}

bool ReadRawIds(const tinyxml2::XMLElement &element, std::optional<RawIds> &ids, QString &error)
{
    const char *text = RawIdsAttribute(element);
    // A missing attribute counts as success with an empty optional, so a caller can tell it from a
    // present but empty list.
    if (!text) {
        ids.reset();
        return true;
    }
    RawIds read;
    if (!ParseRawIds(QString::fromUtf8(text), QString::fromUtf8(element.Name()) + QStringLiteral("/RawIDs"), read, error))
        return false;
    ids = std::move(read);
    return true;
}

TbxCalibRaw *FindRaw(int rawId)
{
    return TbxCalibManager::GetInstance()->GetRawByID(rawId);
}

void SaveRawIds(tinyxml2::XMLElement &element, const QString &text)
{
    element.SetAttribute("RawIDs", text.toUtf8().constData());
}

const char *RawIdsAttribute(const tinyxml2::XMLElement &element)
{
    return element.Attribute("RawIDs");
}

} // namespace ShadingProject
