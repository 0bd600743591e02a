#include "shading/ShadingTextExport.h"

#include "shading/ShadingUnitList.h"

#include "rawlist/TbxCalibManager.h"

#include "util/ConvertUtils.h"
#include "util/TbxAtomicWriter.h"

#include <tinyxml2.h>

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
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace ShadingTextExport

namespace ShadingProject {

RawIds ParseRawIds(const QString &text)
{
    RawIds result;
    ConvertUtils::StringToIntVector(result.ids, text, QStringLiteral(","));
    if (!text.endsWith(QLatin1Char(',')) && !result.ids.empty()) {
        result.hasCurrent = true;
        result.current = result.ids.back();
        result.ids.pop_back();
    }
    return result;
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
