/*
 * Loads a page layout from XML and writes the data sets out again as C struct initialisers.
 * LoadLayout reads the file within a size limit and parses it; ReadDocument then takes the models,
 * the cells and the optional PARAS block in that order, since each PARA picks its cells by
 * position from those already read. Struct2Str later walks models, data sets, paras and cells to
 * build the text. A failing step leaves its message in errorText and returns false.
 */
#include "ngview/TbxRegPageLayoutNG.h"

#include "ngview/TbxNgLayoutHost.h"
#include "ngview/TbxNgValueText.h"
#include "ngview/TbxRegControlNG.h"
#include "ngview/TbxRegUIModelPageNG.h"
#include "shared/TbxLayoutVocabulary.h"

#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include "OrbPlatform.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxFiniteNumber.h"
#include "xml/TbxXmlInstance.h"

#include <QFile>
#include <QRegularExpression>

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const char kParas[] = "PARAS";
const char kPara[] = "PARA";
const char kName[] = "NAME";
const char kRegions[] = "REGIONS";
const char kHide[] = "HIDE";
const char kExportName[] = "EXPORT_NAME";
const QString kLayoutFolder = QStringLiteral("3DNR");
// Bounds both the parts of a row or column definition and the cell positions, so valid rows and
// columns end at 4095.
constexpr int kGridLines = 4096;

// An absent attribute and an empty one both give an empty text; code that must tell them apart
// asks the element itself.
QString Attribute(const tinyxml2::XMLElement &element, const char *name)
{
    const char *value = element.Attribute(name);
    return value ? QString::fromUtf8(value) : QString();
}

bool IsNamed(const tinyxml2::XMLElement &element, const char *name)
{
    return element.Name() && std::strcmp(element.Name(), name) == 0;
}

// An unsigned 32-bit attribute, hexadecimal after "0x", else decimal; 0 when absent.
bool UnsignedAttribute(const tinyxml2::XMLElement &element, const char *name, quint32 &value)
{
    // The default is for an absent attribute; one that is present but empty goes on to the number
    // reader.
    if (!element.Attribute(name)) {
        value = 0;
        return true;
    }
    return TbxFiniteNumber::ReadUInt(Attribute(element, name), 0, std::numeric_limits<quint32>::max(), value,
                                     TbxFiniteNumber::PREFIXED);
}

bool ReadDecimal(const QString &text, int &value)
{
    return TbxFiniteNumber::ReadInt(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

QString NotWhole(const QString &where, const char *attribute, const QString &text)
{
    return QStringLiteral("%1: the %2 \"%3\" is not a whole number.").arg(where, QLatin1String(attribute), text);
}

// An edit cell's limit: empty (none) or a finite number.
bool IsLimit(const QString &text)
{
    double value = 0.0;
    return text.isEmpty() || TbxFiniteNumber::ReadDouble(text, value) == TbxFiniteNumber::NUMBER;
}

} // namespace

TbxRegPageLayoutNG::TbxRegPageLayoutNG(TbxRegPage *owner)
    : page(owner)
{
}

// The layout owns its models and cells. The paras hold plain pointers to the same cells and must
// not delete them.
TbxRegPageLayoutNG::~TbxRegPageLayoutNG()
{
    for (TbxRegUIModelPageNG *model : models)
        delete model;
    for (TbxRegControlNG *cell : controls)
        delete cell;
}

QString TbxRegPageLayoutNG::LayoutPath(const QString &templateFolder) const
{
    return OrbPlatform::JoinPath(OrbPlatform::JoinPath(templateFolder, kLayoutFolder),
                                 QueryParameter(TBX_LAYOUT_PARAM_XML_FILE_NAME));
}

bool TbxRegPageLayoutNG::LoadLayout()
{
    const TbxNgLayoutHost *host = TbxNgLayoutHost::Current();
    // Without a host the load still runs, with an empty template folder; if no file is found
    // there, it ends in the usual error text.
    return LoadLayout(host ? host->GetTemplateFolder() : QString());
}

// Needs a fresh object, because reading appends to the models, controls and paras. After a
// failure, what was read so far stays in the lists until the destructor frees it.
bool TbxRegPageLayoutNG::LoadLayout(const QString &templateFolder)
{
    errorText.clear();
    const QString path = LayoutPath(templateFolder);
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    QByteArray bytes;
    // This start value is also the result for a file that cannot be opened, so that case below has
    // nothing to set.
    tinyxml2::XMLError loaded = tinyxml2::XML_ERROR_FILE_NOT_FOUND;
    switch (TbxBoundedRead::ReadText(path, TbxXmlInstance::MAX_FILE_SIZE, bytes)) {
    case TbxBoundedRead::READ:
        loaded = document.Parse(bytes.constData(), size_t(bytes.size()));
        break;
    case TbxBoundedRead::TOO_LARGE:
        // A file above the size limit is not parsed at all and is reported as a read error.
        loaded = tinyxml2::XML_ERROR_FILE_READ_ERROR;
        break;
    case TbxBoundedRead::OPEN_FAILED:
        break;
    }
    if (loaded != tinyxml2::XML_SUCCESS) {
        errorText = QStringLiteral("Failed to load %1 XML definition file error(%2)!").arg(path).arg(int(loaded));
        return false;
    }
    if (!ReadDocument(document)) {
        // ReadDocument knows nothing of the file, so its message gets the path here.
        errorText = TbxBoundedRead::NamingFile(errorText, path);
        return false;
    }
    return true;
}

bool TbxRegPageLayoutNG::ReadDocument(const tinyxml2::XMLDocument &document)
{
    const tinyxml2::XMLElement *root = document.FirstChildElement();
    if (!root) {
        errorText = QStringLiteral("The XML file definition is not correct.");
        return false;
    }
    const tinyxml2::XMLElement *modelsElement = root->FirstChildElement();
    if (!modelsElement) {
        errorText = QStringLiteral("The input data file's must have MODELS element.");
        return false;
    }
    if (!IsNamed(*modelsElement, TBX_LAYOUT_MODELS)) {
        errorText = QStringLiteral("cannot indexOf %1").arg(QLatin1String(TBX_LAYOUT_MODELS));
        return false;
    }

    for (const tinyxml2::XMLElement *child = modelsElement->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        auto *model = new TbxRegUIModelPageNG(this);
        if (!model->FromXmlElement(*child, errorText)) {
            // The model is not in the list yet, so the destructor would not free it.
            delete model;
            return false;
        }
        models.push_back(model);
    }

    // The layout is found by its position, as the element right after MODELS.
    const tinyxml2::XMLElement *layoutElement = modelsElement->NextSiblingElement();
    if (!layoutElement) {
        errorText = QStringLiteral("The input data file's must have LAYOUT element.");
        return false;
    }
    rowDef = Attribute(*layoutElement, TBX_LAYOUT_ROWDEF);
    colDef = Attribute(*layoutElement, TBX_LAYOUT_COLDEF);
    for (const QString *definition : {&rowDef, &colDef}) {
        // One comma separates two parts, so n commas mean n + 1 parts: 4095 commas, or 4096 parts,
        // still pass, while 4096 commas are refused.
        if (definition->count(QLatin1Char(',')) >= kGridLines) {
            errorText = QStringLiteral("The LAYOUT %1 has more than %2 parts.")
                            .arg(QLatin1String(definition == &rowDef ? TBX_LAYOUT_ROWDEF : TBX_LAYOUT_COLDEF))
                            .arg(kGridLines);
            return false;
        }
    }

    // Carries the last export name forward. After a Label "Gain:" the name is "Gain", and the Edit
    // and Check cells that follow take it until the next Label. Cells ahead of the first Label
    // keep an empty name.
    QString exportName;
    int number = 0;
    for (const tinyxml2::XMLElement *child = layoutElement->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        auto *cell = new TbxRegControlNG;
        // The number counts from 1 in document order and lets error messages point to the CONTROL
        // concerned.
        if (!ReadControl(*child, ++number, *cell)) {
            delete cell;
            return false;
        }
        if (!cell->exportName.isEmpty())
            exportName = cell->exportName;
        else
            cell->exportName = exportName;
        controls.push_back(cell);
    }

    // Must come after the cells, because ReadParas looks them up in controls. A layout without
    // PARAS is valid and just has nothing to export.
    if (const tinyxml2::XMLElement *parasElement = root->FirstChildElement(kParas))
        return ReadParas(*parasElement);
    return true;
}

// Fills one cell and returns false with errorText set at the first attribute it cannot accept. The
// cell may then be half filled, and the caller discards it.
bool TbxRegPageLayoutNG::ReadControl(const tinyxml2::XMLElement &element, int number, TbxRegControlNG &cell)
{
    const QString where = QStringLiteral("CONTROL %1 of the layout").arg(number);
    if (!IsNamed(element, TBX_LAYOUT_CONTROL)) {
        errorText = QStringLiteral("The element <%1> of the layout is not a CONTROL.")
                        .arg(QString::fromUtf8(element.Name() ? element.Name() : ""));
        return false;
    }
    const QString type = Attribute(element, TBX_LAYOUT_TYPE);
    if (type == TBX_LAYOUT_TYPE_LABEL) {
        cell.type = TBX_NG_CONTROL_LABEL;
        cell.text = Attribute(element, TBX_LAYOUT_STRING);
        if (cell.text.isEmpty()) {
            errorText = QStringLiteral("%1: a Label needs a STRING.").arg(where);
            return false;
        }
        cell.hidden = Attribute(element, kHide) == QLatin1String("TRUE");
        cell.exportName = Attribute(element, kExportName);
        if (cell.exportName.isEmpty()) {
            // ModelText writes this name as a struct member, so dashes and colons are taken out of
            // the caption: "Noise-Level:" becomes "NoiseLevel".
            cell.exportName = cell.text;
            cell.exportName.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
        }
    } else if (type == TBX_LAYOUT_TYPE_EDIT || type == TBX_LAYOUT_TYPE_CHECK) {
        cell.type = type == TBX_LAYOUT_TYPE_EDIT ? TBX_NG_CONTROL_EDIT : TBX_NG_CONTROL_CHECK;
        const QString group = Attribute(element, TBX_LAYOUT_GROUP);
        // GROUP is optional and defaults to the first group; a text that is present must be a
        // whole number.
        cell.group = 0;
        if (!group.isEmpty() && !ReadDecimal(group, cell.group)) {
            errorText = NotWhole(where, TBX_LAYOUT_GROUP, group);
            return false;
        }
        cell.bind = Attribute(element, TBX_LAYOUT_BIND);
        if (cell.bind.isEmpty()) {
            errorText = QStringLiteral("%1: a %2 cell needs a BIND.").arg(where, type);
            return false;
        }
        if (!UnsignedAttribute(element, TBX_LAYOUT_INDEX, cell.index)) {
            errorText = NotWhole(where, TBX_LAYOUT_INDEX, Attribute(element, TBX_LAYOUT_INDEX));
            return false;
        }
        if (cell.type == TBX_NG_CONTROL_EDIT) {
            cell.minText = Attribute(element, TBX_LAYOUT_MIN);
            cell.maxText = Attribute(element, TBX_LAYOUT_MAX);
            cell.allowEdit = Attribute(element, TBX_LAYOUT_ALLOWEDIT);
            cell.bgColor = Attribute(element, TBX_LAYOUT_BGCOLOR);
            // A bad limit is refused while loading, because the edit cell would later treat it as
            // no limit at all.
            for (const char *limit : {TBX_LAYOUT_MIN, TBX_LAYOUT_MAX}) {
                if (!IsLimit(Attribute(element, limit))) {
                    errorText = QStringLiteral("%1: the %2 \"%3\" is not a number.")
                                    .arg(where, QLatin1String(limit), Attribute(element, limit));
                    return false;
                }
            }
        }
    } else {
        errorText = QStringLiteral("%1: the TYPE \"%2\" is not Label, Edit or Check.").arg(where, type);
        return false;
    }

    // The text is split at the first comma: "12,3" puts the cell in row 12, column 3.
    const QString location = Attribute(element, TBX_LAYOUT_LOCATION);
    const int comma = location.indexOf(QLatin1Char(','));
    if (comma < 0 || !ReadDecimal(location.left(comma), cell.row) || !ReadDecimal(location.mid(comma + 1), cell.column)) {
        errorText = QStringLiteral("%1: the LOCATION \"%2\" is not \"row,column\".").arg(where, location);
        return false;
    }
    // The page builds a grid line for every row and column up to the cell's own.
    if (cell.row >= kGridLines || cell.column >= kGridLines) {
        errorText = QStringLiteral("%1: the LOCATION \"%2\" lies beyond row or column %3.")
                        .arg(where, location)
                        .arg(kGridLines - 1);
        return false;
    }
    return true;
}

// Turns each PARA into an ordered list of parameters. REGIONS holds rectangles of grid positions;
// the cells inside them are grouped by export name, so several cells under one name become one
// array parameter.
bool TbxRegPageLayoutNG::ReadParas(const tinyxml2::XMLElement &element)
{
    structName = Attribute(element, kName);
    for (const tinyxml2::XMLElement *child = element.FirstChildElement(kPara); child;
         child = child->NextSiblingElement(kPara)) {
        TbxRegParaNG para;
        para.name = Attribute(*child, kName);
        std::vector<int> numbers;
        const QString regions = Attribute(*child, kRegions);
        // An absent REGIONS still splits into one empty piece, which counts 0. That makes no full
        // rectangle, so the PARA is kept without parameters.
        for (const QString &piece : regions.split(QLatin1Char(','))) {
            int number = 0; // an empty piece counts 0
            if (!piece.trimmed().isEmpty() && !ReadDecimal(piece, number)) {
                errorText = QStringLiteral("The PARA \"%1\" of the layout: the %2 \"%3\" are not whole numbers.")
                                .arg(para.name, QLatin1String(kRegions), regions);
                return false;
            }
            numbers.push_back(number);
        }
        // Four numbers make one rectangle, as row and column of two opposite corners: "2,1,5,3"
        // covers rows 2 to 5 and columns 1 to 3. The corners may come in either order, and a rest
        // of fewer than four numbers is ignored.
        for (size_t r = 0; r + 4 <= numbers.size(); r += 4) {
            const int firstRow = std::min(numbers[r], numbers[r + 2]);
            const int lastRow = std::max(numbers[r], numbers[r + 2]);
            const int firstColumn = std::min(numbers[r + 1], numbers[r + 3]);
            const int lastColumn = std::max(numbers[r + 1], numbers[r + 3]);
            for (TbxRegControlNG *cell : controls) {
                // Labels are passed over because they hold no value; their names have already
                // reached the cells through exportName.
                if (cell->type == TBX_NG_CONTROL_LABEL || cell->row < firstRow || cell->row > lastRow
                    || cell->column < firstColumn || cell->column > lastColumn)
                    continue;
                // The lookup creates an empty list for a new name. That is how a first appearance
                // is noticed, and regionNames keeps those in order for the export.
                std::vector<TbxRegControlNG *> &cells = para.cellsByName[cell->exportName];
                if (cells.empty())
                    para.regionNames.append(cell->exportName);
                cells.push_back(cell);
            }
        }
        paras.push_back(para);
    }
    return true;
}

int TbxRegPageLayoutNG::GetModelCount() const
{
    return int(models.size());
}

TbxRegUIModelPageNG *TbxRegPageLayoutNG::GetModel(int index) const
{
    // The range test comes before the cast, since a negative index would turn into a huge size_t.
    return index >= 0 && index < GetModelCount() ? models[size_t(index)] : nullptr;
}

TbxRegUIModelPageNG *TbxRegPageLayoutNG::GetOtherModel(const TbxRegUIModelPageNG *model) const
{
    // Gives the first model that is not the one passed, which is its partner in a layout of two.
    // With a single model the result is null.
    for (TbxRegUIModelPageNG *candidate : models) {
        if (candidate != model)
            return candidate;
    }
    return nullptr;
}

TbxRegUIModelPageNG *TbxRegPageLayoutNG::FindModel(const QString &id) const
{
    for (TbxRegUIModelPageNG *model : models) {
        if (model->id == id)
            return model;
    }
    return nullptr;
}

int TbxRegPageLayoutNG::GetControlCount() const
{
    return int(controls.size());
}

TbxRegControlNG *TbxRegPageLayoutNG::GetControl(int index) const
{
    return index >= 0 && index < GetControlCount() ? controls[size_t(index)] : nullptr;
}

QString TbxRegPageLayoutNG::QueryParameter(const QString &name) const
{
    return page ? page->QueryParameter(name) : QString();
}

TbxRegGroup *TbxRegPageLayoutNG::GetGroup(const QString &id) const
{
    return page ? page->GetGroup(id) : nullptr;
}

bool TbxRegPageLayoutNG::HasExportStruct() const
{
    // An export needs at least one PARA to shape the struct and at least two models.
    return !paras.empty() && models.size() > 1;
}

QString TbxRegPageLayoutNG::Struct2Str() const
{
    QString text;
    // The texts follow the order of the models in the file; a model without data sets adds
    // nothing.
    for (const TbxRegUIModelPageNG *model : models)
        text += ModelText(*model);
    return text;
}

// Writes one initialiser per data set, putting a comma after every value and block. This keeps the
// loops free of special cases for the last entry; the surplus commas are removed in one pass at
// the end.
QString TbxRegPageLayoutNG::ModelText(const TbxRegUIModelPageNG &model) const
{
    const int count = model.GetDataSetCount();
    if (count == 0)
        return QString();
    // A maximum of 16 data sets marks the automatic model. It gets a leading list of ISO values
    // and a title per data set; other models keep the manual title.
    const bool automatic = model.maxDataSet == 16;
    QString title = QStringLiteral("Manual 3DNR");
    QString text;
    if (automatic) {
        // With the struct name S and the ISO texts 100 and 200, this gives S_auto_iso =
        // {100,200,}; before the last comma is removed.
        text += structName + QStringLiteral("_auto_iso = {");
        for (int i = 0; i < count; ++i)
            text += model.GetIsoText(i) + QLatin1Char(',');
        text += QStringLiteral("};\n");
    }
    for (int i = 0; i < count; ++i) {
        if (automatic)
            title = QStringLiteral("Auto 3DNR, iso = ") + model.GetIsoText(i);
        text += QStringLiteral("// ") + title + QLatin1Char('\n') + structName + QStringLiteral(" = {\n");
        for (const TbxRegParaNG &para : paras) {
            text += QStringLiteral("    // ") + para.name + QStringLiteral(" Para\n");
            // The member name is the PARA name in lower case plus "Param": a PARA called "ABC"
            // becomes .abcParam.
            text += QStringLiteral("    .") + para.name.toLower() + QStringLiteral("Param = {\n");
            for (const QString &region : para.regionNames) {
                const auto found = para.cellsByName.find(region);
                if (found == para.cellsByName.end())
                    continue;
                QString values;
                bool any = false;
                for (const TbxRegControlNG *cell : found->second) {
                    // The cells are the same for every data set; the index i selects whose item is
                    // read. A cell without an item is left out of the values.
                    const TbxRegItem *item = model.QueryItem(cell->group, cell->bind, i);
                    if (!item)
                        continue;
                    values += TbxNgValueText::Format(item->GetValue(cell->index)) + QLatin1Char(',');
                    any = true;
                }
                // A parameter without any value would be an empty initialiser: leave it out.
                if (!any)
                    continue;
                // The number of cells decides on the braces, not the number of values found: one
                // cell gives 5, while two cells of which one has an item give {5,}, with braces.
                if (found->second.size() > 1)
                    values = QLatin1Char('{') + values + QStringLiteral("},");
                text += QStringLiteral("        .") + region + QStringLiteral(" = ") + values + QLatin1Char('\n');
            }
            text += QStringLiteral("    },\n");
        }
        text += QStringLiteral("};\n");
    }
    // Matches a comma followed by nothing but white space and a closing brace, and keeps what
    // comes after the comma. A match ends at its brace, so the comma right behind that brace is
    // tested next: in {1,2,}, before a closing line, both surplus commas go and {1,2} remains.
    static const QRegularExpression trailingComma(QStringLiteral(",([\\s\\n]*\\})"));
    text.replace(trailingComma, QStringLiteral("\\1"));
    return text;
}
