/*
 * Reads a register table or a register list from XML into owned definitions, functions, links and
 * saved values, and writes either kind back. LoadFromFile first swaps the earlier content out or
 * marks it, ReadFile parses the bytes, and the Obtain methods build the parts; on a refusal the
 * earlier content comes back. The lists, the ID indexes and the measured sizes refer to the same
 * objects and have to change together. Definitions are measured while they are read, before the
 * functions that name them are summed up. The Fill methods build elements in the order the readers
 * expect.
 */
#include "xml/TbxXmlInstance.h"

#include "TbxXmlRegisterPlaces.h"

#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlFunction.h"
#include "xml/TbxXmlLink.h"
#include "xml/TbxXmlMacroDef.h"
#include "xml/TbxXmlPreScan.h"
#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlStructDef.h"
#include "xml/TbxXmlStructMemberDef.h"
#include "xml/TbxXmlTags.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeNumber.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <tinyxml2.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// %1 takes the error and %2 the path. Both go into one arg call, which replaces in a single pass,
// so a path that itself contains %1 stays as it is.
const char kLoadFailed[] = "Failed to load Tbx table.\r\nERROR:%1\r\n LOCATION:%2";
const char kLoadFailed1[] = "Failed to load Tbx table1.\r\nERROR:%1\r\n LOCATION:%2";

// Accepts null, so the result of a sibling walk can be passed without a test of its own. The
// comparison is exact and case-sensitive.
bool IsNamed(const XMLElement *element, const char *name)
{
    return element && std::strcmp(element->Name(), name) == 0;
}

QString CannotFind(const char *name)
{
    return QStringLiteral("%1 cannot find").arg(QLatin1String(name));
}

QString ChildError(const QString &id, const QString &error)
{
    return QStringLiteral("%1 %2").arg(id, error);
}

// The element belongs to the document but is not part of the tree until the caller inserts it. The
// UTF-8 bytes live only to the end of the statement, which is enough because SetText copies them.
XMLElement *NewTextElement(XMLDocument *document, const char *name, const QString &text)
{
    XMLElement *element = document->NewElement(name);
    element->SetText(text.toUtf8().constData());
    return element;
}

// A product that does not fit becomes the largest quint64, so a huge count still compares as above
// a limit. Plain multiplication would wrap: 2^33 times 2^32 would give 0 and pass.
quint64 SaturatedMul(quint64 a, quint64 b)
{
    // Dividing the maximum by a tells whether the product fits without forming it; a is tested
    // first because zero cannot divide.
    if (a != 0 && b > std::numeric_limits<quint64>::max() / a)
        return std::numeric_limits<quint64>::max();
    return a * b;
}

quint64 SaturatedAdd(quint64 a, quint64 b)
{
    // The subtraction cannot wrap, while a test on a + b would look at a sum that has already
    // wrapped.
    return b > std::numeric_limits<quint64>::max() - a ? std::numeric_limits<quint64>::max() : a + b;
}

template <typename T>
void DeleteAll(std::vector<T *> &list)
{
    for (T *entry : list)
        delete entry;
    list.clear();
}

// The list takes def even when its ID is already indexed: both are kept for writing and deleting,
// but a lookup finds the one added first. The ID is read here, so it has to be final before the
// call; a later SetID does not move the index entry.
template <typename T>
void AddIndexed(std::vector<T *> &list, QHash<QString, T *> &index, T *def)
{
    if (!def)
        return;
    list.push_back(def);
    if (!index.contains(def->GetID()))
        index.insert(def->GetID(), def);
}

} // namespace

TbxXmlInstance::TbxXmlInstance() = default;

TbxXmlInstance::~TbxXmlInstance()
{
    // Definitions point at each other without owning; none of them is used while deleting.
    DeleteAll(m_links);
    DeleteAll(m_functions);
    DeleteAll(m_regGroupDefs);
    DeleteAll(m_structDefs);
    DeleteAll(m_enumDefs);
    DeleteAll(m_macroDefs);
}

// The document owns def from here on and deletes it in the destructor. The same holds for the
// other Add methods.
void TbxXmlInstance::AddMacroDef(TbxXmlMacroDef *def)
{
    AddIndexed(m_macroDefs, m_macroIndex, def);
}

void TbxXmlInstance::AddEnumDef(TbxXmlEnumDef *def)
{
    AddIndexed(m_enumDefs, m_enumIndex, def);
}

void TbxXmlInstance::AddStructDef(TbxXmlStructDef *def)
{
    AddIndexed(m_structDefs, m_structIndex, def);
}

void TbxXmlInstance::AddRegGroupDef(TbxXmlRegGroupDef *def)
{
    AddIndexed(m_regGroupDefs, m_regGroupIndex, def);
}

void TbxXmlInstance::ClearRegGroupDefs()
{
    // The index and the suffix counts describe the groups that are about to go; a kept index entry
    // would point at a deleted group.
    m_regGroupIndex.clear();
    m_idSuffixes.clear();
    // Bounds are keyed by address. An entry left behind could be taken for that of a later
    // definition allocated at the same place.
    for (const TbxXmlRegGroupDef *def : m_regGroupDefs)
        m_defBounds.remove(def);
    DeleteAll(m_regGroupDefs);
}

// The function's contents are not checked here; only ObtainFunctions runs CheckTableSize, after
// its last function.
void TbxXmlInstance::AddFunction(TbxXmlFunction *function)
{
    if (function)
        m_functions.push_back(function);
}

void TbxXmlInstance::AddLink(TbxXmlLink *link)
{
    if (link)
        m_links.push_back(link);
}

// Drops the links only; definitions, functions and saved values stay.
void TbxXmlInstance::Reset()
{
    DeleteAll(m_links);
}

// Ownership passes to the caller. The swap leaves m_links empty, so the destructor does not delete
// what was handed out.
std::vector<TbxXmlLink *> TbxXmlInstance::TakeLinks()
{
    std::vector<TbxXmlLink *> taken;
    taken.swap(m_links);
    return taken;
}

// Keeps the first value given for a path: a repeat returns false and changes neither the value nor
// its line. A line of 0 or less counts as unknown and is not recorded.
bool TbxXmlInstance::InsertSaveData(const QString &path, const QString &value, int line)
{
    // One search: the place found is where the new value goes.
    const auto place = m_saveDatas.lowerBound(path);
    // lowerBound gives the first key that is not less than path, so path is present only if the
    // key at that place equals it.
    if (place != m_saveDatas.end() && place.key() == path)
        return false;
    m_saveDatas.insert(place, path, value);
    if (line > 0)
        m_saveDataLines.insert(path, line);
    return true;
}

void TbxXmlInstance::ClearSaveDatas()
{
    m_saveDatas.clear();
    m_saveDataLines.clear();
    m_saveDataFile.clear();
}

// An unknown path gives an empty string. ObtainSaveDatas refuses empty values, so a value read
// from a file cannot be mistaken for a missing one.
QString TbxXmlInstance::QuerySaveData(const QString &path) const
{
    return m_saveDatas.value(path);
}

// Enums are asked first, then structs, then register groups, so an ID used by two kinds resolves
// to the earlier kind. Macros are not searched; the result is null when no index has the ID.
TbxXmlDef *TbxXmlInstance::QueryDef(const QString &id) const
{
    if (TbxXmlEnumDef *def = m_enumIndex.value(id))
        return def;
    if (TbxXmlStructDef *def = m_structIndex.value(id))
        return def;
    return m_regGroupIndex.value(id);
}

TbxXmlMacroDef *TbxXmlInstance::QueryMacroDef(const QString &id) const
{
    return m_macroIndex.value(id);
}

// Reads the text as a hexadecimal number of at most 32 bits. The text and the number are set
// together and only after the reading succeeded, so a refused text leaves reg unchanged.
bool TbxXmlInstance::ParseAddress(TbxXmlRegDef *reg, const QString &text) const
{
    quint32 address = 0;
    if (!reg || !TbxFiniteNumber::ReadUInt(text, 0, std::numeric_limits<quint32>::max(), address,
                                           TbxFiniteNumber::HEXADECIMAL))
        return false;
    reg->SetAddressText(text);
    reg->SetAddress(address);
    return true;
}

// The text has to match exactly; anything else, an empty text included, is PLATFORM_NONE and not
// an error.
qint32 TbxXmlInstance::GetPlatform(const QString &text)
{
    if (text == QLatin1String(TbxXmlTags::VAL_PLATFORM_UD))
        return TbxComm::PLATFORM_UD;
    if (text == QLatin1String(TbxXmlTags::VAL_PLATFORM_V8))
        return TbxComm::PLATFORM_V8;
    return TbxComm::PLATFORM_NONE;
}

// Hands the groups over to the caller and leaves the document without any.
std::vector<TbxXmlRegGroupDef *> TbxXmlInstance::TakeRegGroupDefs()
{
    std::vector<TbxXmlRegGroupDef *> taken;
    taken.swap(m_regGroupDefs);
    m_regGroupIndex.clear();
    m_idSuffixes.clear();
    // The document will not learn when the caller deletes these groups, so their address-keyed
    // bounds have to go now.
    for (const TbxXmlRegGroupDef *def : taken)
        m_defBounds.remove(def);
    return taken;
}

// Passes one function to the caller without deleting it. It is found by address; null or a
// function not in the list changes nothing and returns false.
bool TbxXmlInstance::TakeFunction(TbxXmlFunction *function)
{
    const auto it = std::find(m_functions.begin(), m_functions.end(), function);
    if (!function || it == m_functions.end())
        return false;
    m_functions.erase(it);
    return true;
}

// ---------------------------------------------------------------------------
// Reading a Tbx table
// ---------------------------------------------------------------------------

bool TbxXmlInstance::LoadFromFile(const QString &path, quint64 flags, TbxComm::XmlTypeE kind)
{
    if (kind == TbxComm::XML_TYPE_REGLIST) {
        // A register list adds its modules; a refused one takes them back.
        const RegListMark mark = MarkRegList();
        // The mark already holds the earlier notes, so a refusal brings them back, while a list
        // without limited values ends with none.
        m_limitNotes.clear();
        if (ReadFile(path, flags, kind))
            return true;
        RestoreRegList(mark);
        return false;
    }
    // The sections the file brings are read into an emptied document while the earlier ones wait
    // aside; they come back when the file is refused. Definitions read aside keep pointing at this
    // document, which owns them in the end either way.
    const bool table = (flags & LOAD_DEFINITIONS) != 0;
    // Reading definitions also sets the earlier saved values aside when LOAD_SAVE_DATAS is not
    // given, so after a successful load the values of the previous table are gone.
    const bool savedValues = table || (flags & LOAD_SAVE_DATAS) != 0;
    // Whatever this object holds on return is deleted by its destructor: the previous content
    // after a success, the half-read content after a refusal.
    TbxXmlInstance earlier;
    SwapSections(earlier, table, savedValues);
    if (ReadFile(path, flags, kind))
        return true;
    // The same arguments as in the first call are needed, or only part of the sections would come
    // back.
    SwapSections(earlier, table, savedValues);
    return false;
}

// Exchanges the sections both ways, so a second call with the same flags undoes the first. A new
// member that the table readers fill has to be added here, or it would survive a refused load and
// mix with the earlier table. m_lastError is left out, which lets the reason for a refusal outlast
// the swap back.
void TbxXmlInstance::SwapSections(TbxXmlInstance &other, bool table, bool savedValues)
{
    // Links are exchanged whatever the flags are, because LoadXMLElement reads them in each case.
    std::swap(m_links, other.m_links);
    if (savedValues) {
        std::swap(m_saveDatas, other.m_saveDatas);
        std::swap(m_saveDataLines, other.m_saveDataLines);
        std::swap(m_saveDataFile, other.m_saveDataFile);
    }
    if (!table)
        return;
    std::swap(m_macroDefs, other.m_macroDefs);
    std::swap(m_enumDefs, other.m_enumDefs);
    std::swap(m_structDefs, other.m_structDefs);
    std::swap(m_regGroupDefs, other.m_regGroupDefs);
    std::swap(m_functions, other.m_functions);
    std::swap(m_routes, other.m_routes);
    std::swap(m_parameters, other.m_parameters);
    std::swap(m_platform, other.m_platform);
    std::swap(m_fullName, other.m_fullName);
    std::swap(m_codeName, other.m_codeName);
    std::swap(m_sdkVersion, other.m_sdkVersion);
    std::swap(m_commProtocol, other.m_commProtocol);
    std::swap(m_defaultRoute, other.m_defaultRoute);
    std::swap(m_limitNotes, other.m_limitNotes);
    // The indexes and bounds hold pointers into the lists above and have to move along with them.
    std::swap(m_macroIndex, other.m_macroIndex);
    std::swap(m_enumIndex, other.m_enumIndex);
    std::swap(m_structIndex, other.m_structIndex);
    std::swap(m_regGroupIndex, other.m_regGroupIndex);
    std::swap(m_idSuffixes, other.m_idSuffixes);
    std::swap(m_defBounds, other.m_defBounds);
}

// Two counts are enough for the functions and the groups, because reading a register list only
// appends to them. The remaining fields can be overwritten and are copied.
TbxXmlInstance::RegListMark TbxXmlInstance::MarkRegList() const
{
    return RegListMark{m_functions.size(), m_regGroupDefs.size(), m_sdkVersion, m_fullName, m_limitNotes,
                       m_regGroupIndex, m_idSuffixes};
}

// Cuts both lists back to the marked counts and puts the copied fields back, which leaves the
// modules loaded earlier untouched.
void TbxXmlInstance::RestoreRegList(const RegListMark &mark)
{
    // Only the list's own functions and groups lie past the marks; nothing else points at them.
    for (size_t i = mark.functions; i < m_functions.size(); ++i)
        delete m_functions[i];
    m_functions.resize(std::min(mark.functions, m_functions.size()));
    // With a mark of 3 and 5 groups now, the groups at positions 3 and 4 are deleted and the list
    // is cut to 3.
    for (size_t i = mark.regGroupDefs; i < m_regGroupDefs.size(); ++i) {
        m_defBounds.remove(m_regGroupDefs[i]);
        delete m_regGroupDefs[i];
    }
    // Taking the smaller count keeps resize from growing the list with null pointers.
    m_regGroupDefs.resize(std::min(mark.regGroupDefs, m_regGroupDefs.size()));
    m_sdkVersion = mark.sdkVersion;
    m_fullName = mark.fullName;
    m_limitNotes = mark.limitNotes;
    // Until this assignment the index still has entries for the groups deleted above.
    m_regGroupIndex = mark.regGroupIndex;
    m_idSuffixes = mark.idSuffixes;
}

// Fills this document directly and does not undo a partial reading; that is left to LoadFromFile.
// The size limit and the member count are tested before parsing, so an oversized file costs
// little.
bool TbxXmlInstance::ReadFile(const QString &path, quint64 flags, TbxComm::XmlTypeE kind)
{
    if (QFile::encodeName(path).isEmpty()) {
        m_lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:The file path is invalid. \r\nLOCATION:%1").arg(path);
        return false;
    }
    const QString unreadable =
        QStringLiteral("Failed to load Tbx table.\r\nERROR:Cannot read from selected file.Maybe this is not int XML "
                       "format,or used by other application. \r\nLOCATION:%1")
            .arg(path);
    // A regular file within the bound only: a pipe or a device is refused at once.
    QByteArray bytes;
    switch (TbxBoundedRead::ReadText(path, MAX_FILE_SIZE, bytes)) {
    case TbxBoundedRead::OPEN_FAILED:
        m_lastError = unreadable;
        return false;
    case TbxBoundedRead::TOO_LARGE:
        m_lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:The file is too large.\r\nLOCATION:%1").arg(path);
        return false;
    case TbxBoundedRead::READ:
        break;
    }

    // A definition with more members than any may hold is refused before the element tree,
    // which takes several times the file's size, is built.
    if (kind == TbxComm::XML_TYPE_TBX && (flags & LOAD_DEFINITIONS)) {
        const TbxXmlPreScan::Oversized oversized = TbxXmlPreScan::FindOversizedDefinition(bytes, MAX_DEF_ITEMS);
        if (oversized.found) {
            m_lastError = QString::fromLatin1(kLoadFailed1).arg(QStringLiteral("%1 is too large").arg(oversized.id), path);
            return false;
        }
    }

    // Entities are decoded, and runs of spaces inside a text are kept instead of being collapsed.
    // The elements live only as long as this local document, so the readers have to copy what they
    // keep.
    XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (bytes.isEmpty() || document.Parse(bytes.constData(), size_t(bytes.size())) != tinyxml2::XML_SUCCESS) {
        m_lastError = unreadable;
        return false;
    }
    const XMLElement *root = document.RootElement();
    if (!root) {
        m_lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file's format is wrong.\r\nLOCATION:%1").arg(path);
        return false;
    }
    switch (kind) {
    case TbxComm::XML_TYPE_TBX:
        return LoadDisposeFromFile(path, root, flags);
    case TbxComm::XML_TYPE_REGLIST:
        return LoadRegListFromFile(path, root);
    }
    return false;
}

// Takes the first three children of the root by position as device, definitions and functions, and
// tests only that they exist. Their names are compared later by the Obtain methods, and so only
// when LOAD_DEFINITIONS is set.
bool TbxXmlInstance::LoadDisposeFromFile(const QString &path, const XMLElement *root, quint64 flags)
{
    const XMLElement *device = root ? root->FirstChildElement() : nullptr;
    if (!device) {
        m_lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have device information.\r\n LOCATION:%1").arg(path);
        return false;
    }
    const XMLElement *definitions = device->NextSiblingElement();
    if (!definitions) {
        m_lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have definitions element.\r\n LOCATION:%1").arg(path);
        return false;
    }
    const XMLElement *functions = definitions->NextSiblingElement();
    if (!functions) {
        m_lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have functions element.\r\n LOCATION:%1").arg(path);
        return false;
    }
    return LoadXMLElement(path, flags, device, definitions, functions);
}

bool TbxXmlInstance::LoadXMLElement(const QString &path, quint64 flags, const XMLElement *device,
                                    const XMLElement *definitions, const XMLElement *functions)
{
    if (!device || !definitions || !functions)
        return false;
    // Functions come after the definitions because ObtainFunctions ends with CheckTableSize, which
    // looks up the measured size of each content.
    if (flags & LOAD_DEFINITIONS) {
        if (!ObtainDeviceInfo(device)) {
            // The short reason left by the reader is wrapped with the file's path; arg builds the
            // new text before the old one is overwritten.
            m_lastError = QString::fromLatin1(kLoadFailed).arg(m_lastError, path);
            return false;
        }
        if (!ObtainDefinitions(definitions)) {
            m_lastError = QString::fromLatin1(kLoadFailed1).arg(m_lastError, path);
            return false;
        }
        if (!ObtainFunctions(functions)) {
            m_lastError = QString::fromLatin1(kLoadFailed).arg(m_lastError, path);
            return false;
        }
    }
    // The saved values and the links are found by name after the functions, so that a table
    // that carries both keeps its links whichever sections are read.
    if (flags & LOAD_SAVE_DATAS) {
        const XMLElement *saveDatas = functions->NextSiblingElement(TbxXmlTags::TAG_SAVE_DATAS);
        if (!saveDatas) {
            m_lastError = QString::fromLatin1(kLoadFailed).arg(CannotFind(TbxXmlTags::TAG_SAVE_DATAS), path);
            return false;
        }
        // Set before the reading because ObtainSaveDatas carries this name across its own
        // clearing.
        m_saveDataFile = path;
        if (!ObtainSaveDatas(saveDatas)) {
            m_lastError = QString::fromLatin1(kLoadFailed).arg(m_lastError, path);
            return false;
        }
    }
    if (const XMLElement *links = functions->NextSiblingElement(TbxXmlTags::TAG_LINKS)) {
        // A bad link does not refuse the file. The links before it stay, the method still returns
        // true, and m_lastError then holds a warning instead of the reason for a refusal.
        const bool obtained = ObtainLinks(links);
        // LoadFromFile has emptied m_links, so the path goes only to links of this file, including
        // those read before a bad one.
        for (TbxXmlLink *link : m_links)
            link->SetFile(path);
        if (!obtained) {
            m_lastError = QStringLiteral("Linked node contains illegal node                 Will affect the linkage "
                                         "effect.\r\nERROR:%1\r\n LOCATION:%2")
                              .arg(m_lastError, path);
        }
    }
    return true;
}

// The children may come in any order and unknown ones are skipped. An absent child leaves its
// field as it was; a bad route or parameter refuses the whole table.
bool TbxXmlInstance::ObtainDeviceInfo(const XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_DEVICE)) {
        m_lastError = CannotFind(TbxXmlTags::TAG_DEVICE);
        return false;
    }
    for (const XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (IsNamed(child, TbxXmlTags::TAG_PLATFORM)) {
            m_platform = quint32(GetPlatform(TbxXmlDef::GetText(child)));
        } else if (IsNamed(child, TbxXmlTags::TAG_FULL_NAME)) {
            m_fullName = TbxXmlDef::GetText(child);
        } else if (IsNamed(child, TbxXmlTags::TAG_CODE_NAME)) {
            m_codeName = TbxXmlDef::GetText(child);
        } else if (IsNamed(child, TbxXmlTags::TAG_SDK_VERSION)) {
            m_sdkVersion = TbxXmlDef::GetText(child);
        } else if (IsNamed(child, TbxXmlTags::TAG_COMM_PROTOCOL)) {
            m_commProtocol = TbxXmlDef::GetText(child);
        } else if (IsNamed(child, TbxXmlTags::TAG_ROUTES)) {
            if (!ObtainRoutes(child))
                return false;
        } else if (IsNamed(child, TbxXmlTags::TAG_PARAMETERS)) {
            if (!ObtainParameters(child))
                return false;
        }
    }
    return true;
}

// Each child has to be a route with an ID and a number; the first one that is not ends the reading
// with false.
bool TbxXmlInstance::ObtainRoutes(const XMLElement *element)
{
    if (!element)
        return false;
    qint32 position = 0;
    for (const XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const QString id = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_ID);
        const QString number = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_NUMBER);
        if (!IsNamed(child, TbxXmlTags::TAG_ROUTE) || id.isEmpty() || number.isEmpty())
            return false;
        int routeNumber = 0;
        // The limits span the whole int range, so the call only asks whether the text is an
        // integer that fits.
        if (!TbxFiniteNumber::ReadInt(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                      routeNumber)) {
            m_lastError = TbxXmlDef::AttributeError(TbxXmlTags::ATTR_NUMBER, number);
            return false;
        }
        m_routes.push_back({id, routeNumber});
        // The default is kept as a position, not as an ID: for the third route it is 2, and
        // FillRoutes compares it with the index. If several routes carry the mark, the last one
        // counts.
        if (TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_DEFAULT) == QLatin1String(TbxXmlTags::VAL_TRUE))
            m_defaultRoute = position;
        ++position;
    }
    return true;
}

// Key and value both have to be non-empty. Repeated keys are kept in file order.
bool TbxXmlInstance::ObtainParameters(const XMLElement *element)
{
    if (!element)
        return false;
    for (const XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const QString key = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_KEY);
        const QString value = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_VALUE);
        if (!IsNamed(child, TbxXmlTags::TAG_PARAM) || key.isEmpty() || value.isEmpty())
            return false;
        m_parameters.push_back({key, value});
    }
    return true;
}

// Expects the four containers in exactly this order, even those without entries; siblings after
// the fourth are not looked at.
bool TbxXmlInstance::ObtainDefinitions(const XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_DEFINITIONS)) {
        m_lastError = CannotFind(TbxXmlTags::TAG_DEFINITIONS);
        return false;
    }
    struct Container {
        const char *name;
        bool (TbxXmlInstance::*read)(const XMLElement *);
    };
    // Structs are measured before the register groups, and both before the functions that are
    // summed up from those measures.
    const Container containers[] = {
        {TbxXmlTags::TAG_MACRO_DEF, &TbxXmlInstance::ObtainMacros},
        {TbxXmlTags::TAG_ENUM_DEF, &TbxXmlInstance::ObtainEnums},
        {TbxXmlTags::TAG_STRUCT_DEF, &TbxXmlInstance::ObtainStructs},
        {TbxXmlTags::TAG_REG_DEF, &TbxXmlInstance::ObtainRegisters},
    };
    const XMLElement *child = element->FirstChildElement();
    for (const Container &container : containers) {
        // A missing container shows up here either as a null child or as the name of the next
        // container, and IsNamed refuses both.
        if (!IsNamed(child, container.name)) {
            m_lastError = CannotFind(container.name);
            return false;
        }
        if (!(this->*container.read)(child))
            return false;
        child = child->NextSiblingElement();
    }
    return true;
}

namespace {

// Reads one definition per child element and hands each to add; the first failure stops the reading.
template <typename Def, typename Add, typename Check>
bool ObtainDefs(TbxXmlInstance *document, const XMLElement *element, QString &lastError, Add add, Check check)
{
    if (!element)
        return false;
    for (const XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        auto *def = new Def(document);
        if (!def->FromXmlElement(child)) {
            // The ID and the error are copied into the message first, because the next line
            // deletes their owner.
            lastError = ChildError(def->GetID(), def->GetLastError());
            delete def;
            return false;
        }
        // The check comes before add, so a refused definition is still owned here and is in
        // neither list nor index. Those added before it stay until LoadFromFile swaps them out.
        if (!check(def)) {
            delete def;
            return false;
        }
        add(def);
    }
    return true;
}

} // namespace

// Macros, like enums, pass a check that accepts everything, so they get no entry in m_defBounds
// and add nothing to the table's size.
bool TbxXmlInstance::ObtainMacros(const XMLElement *element)
{
    return ObtainDefs<TbxXmlMacroDef>(
        this, element, m_lastError, [this](TbxXmlMacroDef *def) { AddMacroDef(def); },
        [](const TbxXmlDef *) { return true; });
}

bool TbxXmlInstance::ObtainEnums(const XMLElement *element)
{
    return ObtainDefs<TbxXmlEnumDef>(
        this, element, m_lastError, [this](TbxXmlEnumDef *def) { AddEnumDef(def); },
        [](const TbxXmlDef *) { return true; });
}

// CheckDefSize runs on a struct before it is added, so only structs within the limits can be found
// by ID.
bool TbxXmlInstance::ObtainStructs(const XMLElement *element)
{
    return ObtainDefs<TbxXmlStructDef>(
        this, element, m_lastError, [this](TbxXmlStructDef *def) { AddStructDef(def); },
        [this](const TbxXmlDef *def) { return CheckDefSize(def); });
}

bool TbxXmlInstance::ObtainRegisters(const XMLElement *element)
{
    // The registers of a table are written one by one to their board addresses: two that hold one
    // bit would put two values into one place.
    return ObtainDefs<TbxXmlRegGroupDef>(
               this, element, m_lastError, [this](TbxXmlRegGroupDef *def) { AddRegGroupDef(def); },
               [this](const TbxXmlDef *def) { return CheckDefSize(def); }) &&
           TbxXmlRegisterPlaces::FindShared(m_regGroupDefs, m_lastError);
}

// Adds up the bytes and items def takes with its arrays of nested structs expanded, and stores the
// result for definitions that nest it. An array of 10 structs measured at 16 bytes and 4 items
// adds 160 bytes and 40 items. The sums saturate, so a count made to overflow still ends above the
// limits.
bool TbxXmlInstance::CheckDefSize(const TbxXmlDef *def)
{
    DefBound bound;
    if (const auto *structDef = dynamic_cast<const TbxXmlStructDef *>(def)) {
        for (const TbxXmlStructMemberDef *member : structDef->GetMembers()) {
            const quint64 count = member->GetElementCount();
            // Start values for a member that has neither a basic type nor a struct behind it: 4
            // bytes an element. An array of a basic type counts as one item, so 100 elements of 4
            // bytes add 400 bytes and 1 item.
            quint64 unitBytes = 4;
            quint64 unitItems = 1;
            if (member->GetType() != TbxComm::TBX_TYPE_NONE) {
                unitBytes = TbxXmlDef::GetTypeSize(member->GetType());
            } else if (const auto *nested = dynamic_cast<const TbxXmlStructDef *>(member->GetRefDef())) {
                // A struct that passed this check has its bound stored, so it is looked up instead
                // of being walked again. That keeps the cost low even if structs nest in long
                // chains.
                const DefBound inner = m_defBounds.value(nested);
                unitBytes = inner.bytes;
                unitItems = SaturatedMul(count, inner.items);
                // Depth follows the longest chain: two nested members with depths 1 and 3 raise it
                // to 4, not to their sum.
                bound.depth = std::max(bound.depth, inner.depth + 1);
            }
            bound.bytes = SaturatedAdd(bound.bytes, SaturatedMul(count, unitBytes));
            bound.items = SaturatedAdd(bound.items, unitItems);
        }
    } else if (const auto *groupDef = dynamic_cast<const TbxXmlRegGroupDef *>(def)) {
        // A register adds one item whatever its element count; groups do not nest, so the depth
        // keeps its start value.
        for (const TbxXmlRegDef *reg : groupDef->GetRegisters()) {
            bound.bytes = SaturatedAdd(bound.bytes, SaturatedMul(reg->GetElementCount(), TbxXmlDef::GetTypeSize(reg->GetType())));
            bound.items = SaturatedAdd(bound.items, 1);
        }
    }
    // A definition exactly at a limit still passes.
    if (bound.bytes > MAX_DEF_SIZE || bound.items > MAX_DEF_ITEMS) {
        m_lastError = QStringLiteral("%1 is too large").arg(def->GetID());
        return false;
    }
    if (bound.depth > MAX_DEF_DEPTH) {
        m_lastError = QStringLiteral("%1 is nested too deeply").arg(def->GetID());
        return false;
    }
    // Stored only after the limits are met. A refused definition is deleted by the caller, and an
    // entry under its address would outlive it.
    m_defBounds.insert(def, bound);
    return true;
}

// Sums the stored bounds over the contents of the functions, so a definition shown on three pages
// counts three times. Small definitions can therefore still add up to a refused table.
bool TbxXmlInstance::CheckTableSize()
{
    quint64 items = 0;
    quint64 bytes = 0;
    for (const TbxXmlFunction *function : m_functions) {
        for (const QString &content : function->GetContents()) {
            // An unknown ID gives a null pointer, and an enum has no stored bound; the explicit
            // zero bound lets both count as nothing.
            const DefBound bound = m_defBounds.value(QueryDef(content), DefBound{0, 0, 0});
            items = SaturatedAdd(items, bound.items);
            bytes = SaturatedAdd(bytes, bound.bytes);
        }
    }
    if (items > MAX_TABLE_ITEMS || bytes > MAX_TABLE_SIZE) {
        m_lastError = QStringLiteral("The table is too large");
        return false;
    }
    return true;
}

// Reads the functions one by one and sums their sizes at the end, when the last of them is in the
// list. A refused function is deleted here; those added before it are left to LoadFromFile.
bool TbxXmlInstance::ObtainFunctions(const XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_FUNCTIONS)) {
        m_lastError = CannotFind(TbxXmlTags::TAG_FUNCTIONS);
        return false;
    }
    for (const XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        auto *function = new TbxXmlFunction;
        if (!function->FromXmlElement(child)) {
            m_lastError = ChildError(function->GetID(), function->GetLastError());
            delete function;
            return false;
        }
        AddFunction(function);
    }
    return CheckTableSize();
}

// Replaces the saved values as a whole: the old ones are cleared before the first new one is read,
// and a refusal in the middle leaves a partial set that LoadFromFile swaps out again.
bool TbxXmlInstance::ObtainSaveDatas(const XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_SAVE_DATAS)) {
        m_lastError = CannotFind(TbxXmlTags::TAG_SAVE_DATAS);
        return false;
    }
    // ClearSaveDatas empties the file name too, which LoadXMLElement has just set.
    const QString file = m_saveDataFile;
    ClearSaveDatas();
    m_saveDataFile = file;
    for (const XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // The refusal names the line and, once known, the value's path.
        const QString line = QStringLiteral("line %1").arg(child->GetLineNum());
        if (!IsNamed(child, TbxXmlTags::TAG_SAVE_DATA)) {
            m_lastError = QStringLiteral("%1: %2").arg(line, CannotFind(TbxXmlTags::TAG_SAVE_DATA));
            return false;
        }
        const QString path = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_PATH);
        if (path.isEmpty()) {
            m_lastError = QStringLiteral("%1: %2").arg(line, CannotFind(TbxXmlTags::ATTR_PATH));
            return false;
        }
        const QString value = TbxXmlDef::GetAttribute(child, TbxXmlTags::ATTR_VALUE);
        if (value.isEmpty()) {
            m_lastError = QStringLiteral("%1, %2: %3").arg(line, path, CannotFind(TbxXmlTags::ATTR_VALUE));
            return false;
        }
        // The result is not used: a path given twice keeps its first value and line and does not
        // refuse the file.
        InsertSaveData(path, value, child->GetLineNum());
    }
    return true;
}

// Stops at the first link that does not read. The links added before it stay in m_links, and
// LoadXMLElement keeps them.
bool TbxXmlInstance::ObtainLinks(const XMLElement *element)
{
    if (!IsNamed(element, TbxXmlTags::TAG_LINKS))
        return false;
    for (const XMLElement *child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        auto *link = new TbxXmlLink;
        if (!link->FromXmlElement(child)) {
            m_lastError = QStringLiteral("%1").arg(link->GetLastError());
            delete link;
            return false;
        }
        AddLink(link);
    }
    return true;
}

bool TbxXmlInstance::ObtainIndentify(const XMLElement *)
{
    return true;
}

// ---------------------------------------------------------------------------
// Reading a register list
// ---------------------------------------------------------------------------

bool TbxXmlInstance::LoadRegListFromFile(const QString &path, const XMLElement *root)
{
    // The header is read by position: version, name, then identification. What follows the
    // identification is handed to ObtainElement as modules.
    const XMLElement *version = root ? root->FirstChildElement() : nullptr;
    if (!version) {
        m_lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have version information.\r\n LOCATION:%1").arg(path);
        return false;
    }
    const char *versionText = version->GetText();
    // An element without text gives null, which strcmp cannot take, so that is tested first. The
    // version has to match character for character.
    if (!versionText || std::strcmp(versionText, TbxXmlTags::RL_VAL_VERSION) != 0) {
        m_lastError = QStringLiteral("ERROR : Version not match\r\n LOCATION:%1").arg(path);
        return false;
    }
    m_sdkVersion = QString::fromUtf8(versionText);

    const XMLElement *name = version->NextSiblingElement();
    const XMLElement *identification = name ? name->NextSiblingElement() : nullptr;
    if (!IsNamed(name, TbxXmlTags::RL_TAG_NAME) || !identification) {
        m_lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:The input data file must have chipname information.\r\n LOCATION:%1").arg(path);
        return false;
    }
    // An empty name keeps the full name known before the list was loaded.
    if (name->GetText())
        m_fullName = TbxXmlDef::GetText(name);
    ObtainIndentify(identification);

    const XMLElement *first = identification->NextSiblingElement();
    // A list with a header and no modules is valid; it adds nothing and leaves the notes empty.
    if (!first)
        return true;
    QStringList notes;
    if (!ObtainElement(first, notes)) {
        m_lastError = QString::fromLatin1(kLoadFailed1).arg(m_lastError, path);
        return false;
    }
    // Only a list that loads whole has its limited values noted.
    m_limitNotes = notes;
    return true;
}

// Makes one function from each module element and skips siblings of other names. The functions are
// added to those already held, which is how several lists can be loaded one after the other.
bool TbxXmlInstance::ObtainElement(const XMLElement *firstModule, QStringList &notes)
{
    for (const XMLElement *module = firstModule; module; module = module->NextSiblingElement()) {
        if (!IsNamed(module, TbxXmlTags::RL_TAG_MODULE))
            continue;
        auto *function = new TbxXmlFunction;
        for (const XMLElement *child = module->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (IsNamed(child, TbxXmlTags::RL_TAG_NAME)) {
                // The module's name becomes the prefix of its groups' IDs, so it has to come
                // before them; a group read earlier would get an empty prefix.
                function->SetID(TbxXmlDef::GetText(child));
                function->SetType(TbxXmlFunction::KIND_REG_API_MPI);
                function->SetImage(1);
                function->SetSelectedImage(1);
                function->SetModule(QString());
            } else if (IsNamed(child, TbxXmlTags::RL_TAG_GROUP)) {
                QString groupId;
                // A refusal deletes only the function being built. Groups it has already brought
                // in sit in m_regGroupDefs and are removed by RestoreRegList.
                if (!ObtainRegGroupDef(child, function->GetID(), groupId, notes)) {
                    delete function;
                    return false;
                }
                // Stores the ID made unique by ObtainRegGroupDef, not the group's name, so groups
                // with repeated names stay apart.
                function->AddContent(groupId);
            }
        }
        AddFunction(function);
    }
    return true;
}

// Builds a group and returns its final ID in groupId, which is set only on success. The group is
// owned here, and deleted on each refusal, until AddRegGroupDef takes it.
bool TbxXmlInstance::ObtainRegGroupDef(const XMLElement *group, const QString &moduleName, QString &groupId,
                                       QStringList &notes)
{
    if (!group)
        return false;
    auto *def = new TbxXmlRegGroupDef(this);
    QString id = moduleName;
    for (const XMLElement *child = group->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (IsNamed(child, TbxXmlTags::RL_TAG_NAME)) {
            const QString name = TbxXmlDef::GetText(child);
            // Module "isp" with group "gain" gives the ID "ispgain" and the alias "GAIN".
            id += name;
            def->SetID(id);
            def->SetAlias(name.toUpper());
            // The group starts as decimal, and ObtainRegister turns it to hexadecimal when needed.
            // A name read after the items would reset that.
            def->SetRadix(TbxComm::RADIX_DEC);
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_ITEM)) {
            if (!ObtainRegister(child, def, notes)) {
                delete def;
                return false;
            }
        }
    }
    def->CalcRegGroupSizes();
    // Repeat until no earlier group has the ID, so that every group of the list is found by its own ID.
    const QString readId = def->GetID();
    // Starts from the number of underscores used last for this ID instead of from none. The first
    // "ispgain" keeps its ID, the second becomes "ispgain_", and the third starts at "ispgain_",
    // finds it taken and becomes "ispgain__".
    int suffix = m_idSuffixes.value(readId, 0);
    QString unique = readId + QString(suffix, QLatin1Char('_'));
    // Each round adds one underscore, and MAX_ID_SUFFIX bounds the search. The test after the loop
    // tells a free ID from a search that ran out.
    while (m_regGroupIndex.contains(unique) && suffix < MAX_ID_SUFFIX) {
        unique += QLatin1Char('_');
        ++suffix;
    }
    if (m_regGroupIndex.contains(unique)) {
        m_lastError = QStringLiteral("Too many groups named %1").arg(readId);
        delete def;
        return false;
    }
    m_idSuffixes.insert(readId, suffix);
    // The final ID has to be set before AddRegGroupDef, which uses it as the key of the index.
    def->SetID(unique);
    AddRegGroupDef(def);
    groupId = unique;
    return true;
}

// Collects a register's children in whatever order they come and resolves them together after the
// loop. Absent children leave the value at 0 and the type text empty.
bool TbxXmlInstance::ObtainRegister(const XMLElement *item, TbxXmlRegGroupDef *group, QStringList &notes)
{
    if (!item || !group)
        return false;
    auto *reg = new TbxXmlRegDef(this);
    QString typeText;
    double value = 0.0;
    QString unread; // the tag and text of a number that does not read
    // The loop ends at the first number that does not read, so the message names that one.
    for (const XMLElement *child = item->FirstChildElement(); child && unread.isEmpty();
         child = child->NextSiblingElement()) {
        const QString text = TbxXmlDef::GetText(child);
        if (IsNamed(child, TbxXmlTags::RL_TAG_NAME)) {
            reg->SetID(text.toUpper());
            reg->SetAlias(text);
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_VALUE)) {
            // Registers hold integers: a NaN or an infinity is no number for them.
            if (!TbxFiniteNumber::ReadRegisterValue(text, value))
                unread = TbxXmlDef::AttributeError(TbxXmlTags::RL_TAG_VALUE, text);
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_TYPE)) {
            // Any text other than the physical one gives 1, which FillRegister writes back as
            // virtual.
            reg->SetAddressType(text == QLatin1String(TbxXmlTags::RL_VAL_PHYSIC) ? 0 : 1);
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_SIGNED)) {
            typeText = text;
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_HEX)) {
            int radix = 0;
            if (!TbxFiniteNumber::ReadInt(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), radix))
                unread = TbxXmlDef::AttributeError(TbxXmlTags::RL_TAG_HEX, text);
            reg->SetRadix(radix);
            // One hexadecimal register is enough to show the whole group that way; a decimal one
            // after it does not turn it back.
            if (reg->GetRadix() == TbxComm::RADIX_HEX)
                group->SetRadix(TbxComm::RADIX_HEX);
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_ADDR)) {
            if (!ParseAddress(reg, text))
                unread = TbxXmlDef::AttributeError(TbxXmlTags::RL_TAG_ADDR, text);
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_RANGE)) {
            reg->SetRangeText(text);
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_PROPETY)) {
            reg->SetAccessFlag(TbxXmlDef::ResolveAccessFlag(text));
        } else if (IsNamed(child, TbxXmlTags::RL_TAG_DESCRIPTION)) {
            reg->SetComment(text);
        }
    }
    // Range, value and type text may come in any order in the file, so they can be resolved only
    // here. An unreadable number skips this step and is reported itself.
    if (!unread.isEmpty() || !reg->ResolveRangeAndValue(value, typeText)) {
        m_lastError += unread.isEmpty() ? reg->GetLastError() : unread;
        delete reg;
        return false;
    }
    // The bounds are known only after the range is resolved. The line number leads the user to the
    // item in the file.
    const QString note = LimitNote(*reg, value, item->GetLineNum());
    if (!note.isEmpty())
        notes << note;
    group->AddRegister(reg);
    return true;
}

// Returns an empty text when limiting does not change the value; otherwise it names the given
// value and the one used.
QString TbxXmlInstance::LimitNote(const TbxXmlRegDef &reg, double value, int line)
{
    const double used = reg.LimitToBounds(value, 0);
    if (used == value)
        return QString();
    // The line is filled in first, and the four texts then go in with one call, so a percent sign
    // in an alias or range is not taken for a placeholder. 17 significant digits are enough to
    // tell any two doubles apart.
    return QStringLiteral("line %1, register %2: the value %3 given lies beyond its bits %4, %5 used.")
        .arg(line)
        .arg(reg.GetAlias(), QString::number(value, 'g', 17), reg.GetRangeText(), QString::number(used, 'g', 17));
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

bool TbxXmlInstance::SaveToFile(const QString &path, TbxComm::XmlTypeE kind, const TbxXmlLiveValues *live)
{
    if (QFile::encodeName(path).isEmpty())
        return false;
    // The document is built completely in memory first, so a table that cannot be built leaves the
    // file on disk untouched.
    XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    bool built = false;
    switch (kind) {
    case TbxComm::XML_TYPE_TBX:
        built = SaveDisposeToFile(&document, live);
        break;
    case TbxComm::XML_TYPE_REGLIST:
        built = SaveRegListToFile(&document, live);
        break;
    }
    if (!built)
        return false;

    // Without a file the printer writes into its own buffer; false asks for indented output
    // instead of the compact form.
    tinyxml2::XMLPrinter printer(nullptr, false);
    document.Print(&printer);
    // CStrSize counts the closing zero byte, which does not belong in the file: a text of 5
    // characters reports 6.
    const qint64 size = printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0;
    if (!TbxAtomicWriter::Write(path, QByteArray(printer.CStr(), int(size)))) {
        m_lastError = QStringLiteral("Failed to save file.");
        return false;
    }
    return true;
}

bool TbxXmlInstance::SaveDisposeToFile(XMLDocument *document, const TbxXmlLiveValues *live)
{
    // Builds the sections in the order the reader needs: device, definitions and functions are
    // found by position, saved values and links by name behind the functions.
    if (!document)
        return false;
    XMLElement *root = document->NewElement(TbxXmlTags::TAG_ROOT);
    root->SetAttribute(TbxXmlTags::ATTR_VERSION, TbxXmlTags::VAL_VERSION);
    // The root is attached to the document first so that its elements belong to it while they are built.
    document->InsertEndChild(root);
    bool result = FillDeviceInfo(root) && FillDefinitions(root) && FillFunctions(root);
    // Saved values and links are built only after the three sections before them succeeded.
    if (result) {
        FillSaveDatas(root, live);
        result = FillLinks(root);
    }
    // Deleting the root also frees the elements built below it, so the document is left with its
    // declaration alone.
    if (!result)
        document->DeleteNode(root);
    return result;
}

bool TbxXmlInstance::FillDeviceInfo(XMLElement *parent)
{
    if (!parent)
        return false;
    XMLDocument *document = parent->GetDocument();
    XMLElement *device = document->NewElement(TbxXmlTags::TAG_DEVICE);
    // A platform that is neither of the two writes no element.
    if (m_platform == TbxComm::PLATFORM_V8)
        device->InsertEndChild(NewTextElement(document, TbxXmlTags::TAG_PLATFORM, QLatin1String(TbxXmlTags::VAL_PLATFORM_V8)));
    else if (m_platform == TbxComm::PLATFORM_UD)
        device->InsertEndChild(NewTextElement(document, TbxXmlTags::TAG_PLATFORM, QLatin1String(TbxXmlTags::VAL_PLATFORM_UD)));
    // The pairs fix the order of the elements. They point at the members instead of copying them,
    // and an empty text is left out.
    const std::pair<const char *, const QString *> texts[] = {
        {TbxXmlTags::TAG_FULL_NAME, &m_fullName},
        {TbxXmlTags::TAG_CODE_NAME, &m_codeName},
        {TbxXmlTags::TAG_SDK_VERSION, &m_sdkVersion},
        {TbxXmlTags::TAG_COMM_PROTOCOL, &m_commProtocol},
    };
    for (const auto &text : texts) {
        if (!text.second->isEmpty())
            device->InsertEndChild(NewTextElement(document, text.first, *text.second));
    }
    FillRoutes(device);
    FillParameters(device);
    parent->InsertEndChild(device);
    return true;
}

// Having no routes counts as success and writes no element, unlike FillContainer, which also
// writes empty containers.
bool TbxXmlInstance::FillRoutes(XMLElement *parent)
{
    if (!parent || m_routes.empty())
        return true;
    XMLElement *routes = parent->GetDocument()->NewElement(TbxXmlTags::TAG_ROUTES);
    for (size_t i = 0; i < m_routes.size(); ++i) {
        XMLElement *route = parent->GetDocument()->NewElement(TbxXmlTags::TAG_ROUTE);
        TbxXmlDef::SetAttribute(route, TbxXmlTags::ATTR_ID, m_routes[i].id);
        TbxXmlDef::SetAttribute(route, TbxXmlTags::ATTR_NUMBER, QString::number(m_routes[i].number));
        // The index is converted to a signed type, so a negative position matches no route and no
        // default is marked.
        if (qint64(i) == m_defaultRoute)
            route->SetAttribute(TbxXmlTags::ATTR_DEFAULT, TbxXmlTags::VAL_TRUE);
        routes->InsertEndChild(route);
    }
    parent->InsertEndChild(routes);
    return true;
}

// Writes the parameters in the order they were read; without any, the element is left out.
bool TbxXmlInstance::FillParameters(XMLElement *parent)
{
    if (!parent || m_parameters.empty())
        return true;
    XMLElement *parameters = parent->GetDocument()->NewElement(TbxXmlTags::TAG_PARAMETERS);
    for (const ParamInfo &parameter : m_parameters) {
        XMLElement *param = parent->GetDocument()->NewElement(TbxXmlTags::TAG_PARAM);
        TbxXmlDef::SetAttribute(param, TbxXmlTags::ATTR_KEY, parameter.key);
        TbxXmlDef::SetAttribute(param, TbxXmlTags::ATTR_VALUE, parameter.value);
        parameters->InsertEndChild(param);
    }
    parent->InsertEndChild(parameters);
    return true;
}

namespace {

// Appends a container named name holding every definition's element; on the first refusal nothing is appended.
template <typename Def>
bool FillContainer(XMLElement *parent, const char *name, const std::vector<Def *> &defs)
{
    if (!parent)
        return false;
    // The container is written even for an empty list, because ObtainDefinitions requires all four
    // to be present when the table is read again.
    XMLElement *container = parent->GetDocument()->NewElement(name);
    parent->InsertEndChild(container);
    for (Def *def : defs) {
        if (!def->ToXmlElement(container)) {
            // Takes the elements already written into the container away as well, so no partial
            // section remains.
            parent->GetDocument()->DeleteNode(container);
            return false;
        }
    }
    return true;
}

} // namespace

bool TbxXmlInstance::FillDefinitions(XMLElement *parent)
{
    if (!parent)
        return false;
    XMLElement *definitions = parent->GetDocument()->NewElement(TbxXmlTags::TAG_DEFINITIONS);
    parent->InsertEndChild(definitions);
    // The order has to stay the one ObtainDefinitions checks. The first refusal skips the
    // remaining containers and removes the whole element.
    if (!FillMacros(definitions) || !FillEnums(definitions) || !FillStructs(definitions) || !FillRegisters(definitions)) {
        parent->GetDocument()->DeleteNode(definitions);
        return false;
    }
    return true;
}

bool TbxXmlInstance::FillMacros(XMLElement *parent)
{
    return FillContainer(parent, TbxXmlTags::TAG_MACRO_DEF, m_macroDefs);
}

bool TbxXmlInstance::FillEnums(XMLElement *parent)
{
    return FillContainer(parent, TbxXmlTags::TAG_ENUM_DEF, m_enumDefs);
}

bool TbxXmlInstance::FillStructs(XMLElement *parent)
{
    return FillContainer(parent, TbxXmlTags::TAG_STRUCT_DEF, m_structDefs);
}

bool TbxXmlInstance::FillRegisters(XMLElement *parent)
{
    return FillContainer(parent, TbxXmlTags::TAG_REG_DEF, m_regGroupDefs);
}

// Appended directly to the root behind the definitions, where LoadDisposeFromFile expects it as
// the third child.
bool TbxXmlInstance::FillFunctions(XMLElement *parent)
{
    return FillContainer(parent, TbxXmlTags::TAG_FUNCTIONS, m_functions);
}

// Without links an empty container is written, which ObtainLinks reads as success with nothing
// added.
bool TbxXmlInstance::FillLinks(XMLElement *parent)
{
    return FillContainer(parent, TbxXmlTags::TAG_LINKS, m_links);
}

// Live values, when given, replace the stored ones entirely; the two sets are not merged. The
// result is null only when parent is null.
XMLElement *TbxXmlInstance::FillSaveDatas(XMLElement *parent, const TbxXmlLiveValues *live)
{
    if (!parent)
        return nullptr;
    XMLDocument *document = parent->GetDocument();
    XMLElement *saveDatas = document->NewElement(TbxXmlTags::TAG_SAVE_DATAS);
    // Refers to locals of this method, so it can be used only while the call runs.
    auto append = [&](const QString &path, const QString &value) {
        XMLElement *saveData = document->NewElement(TbxXmlTags::TAG_SAVE_DATA);
        TbxXmlDef::SetAttribute(saveData, TbxXmlTags::ATTR_PATH, path);
        TbxXmlDef::SetAttribute(saveData, TbxXmlTags::ATTR_VALUE, value);
        saveDatas->InsertEndChild(saveData);
    };
    if (live) {
        live->ForEachSaveData(append);
    } else {
        // The map is ordered by path, so the same values are written in the same order each time.
        for (auto it = m_saveDatas.cbegin(); it != m_saveDatas.cend(); ++it)
            append(it.key(), it.value());
    }
    parent->InsertEndChild(saveDatas);
    return saveDatas;
}

bool TbxXmlInstance::FillIndentify(XMLElement *, XMLDocument *)
{
    return true;
}

// ---------------------------------------------------------------------------
// Writing a register list
// ---------------------------------------------------------------------------

bool TbxXmlInstance::SaveRegListToFile(XMLDocument *document, const TbxXmlLiveValues *live)
{
    // The registers come from the live values and not from the groups held here. Without live
    // values the file consists of the header alone, which LoadRegListFromFile accepts.
    if (!document)
        return false;
    XMLElement *root = document->NewElement(TbxXmlTags::RL_TAG_CHIP);
    document->InsertEndChild(root);
    // Version, name and identification have to be the first three children in this order, because
    // the reader goes by position. The modules follow them.
    root->InsertEndChild(NewTextElement(document, TbxXmlTags::RL_TAG_VERSION, QLatin1String(TbxXmlTags::RL_VAL_VERSION)));
    root->InsertEndChild(NewTextElement(document, TbxXmlTags::RL_TAG_NAME, m_fullName));
    XMLElement *identification = document->NewElement(TbxXmlTags::RL_TAG_IDENTIFICATION_LIST);
    root->InsertEndChild(identification);
    FillIndentify(identification, document);
    FillElement(root, document, live ? live->RegisterModules() : std::vector<TbxXmlLiveValues::Module>());
    return true;
}

// Writes the modules in the given order. The name goes in before the groups, since ObtainElement
// needs it as their ID prefix.
bool TbxXmlInstance::FillElement(XMLElement *root, XMLDocument *document,
                                 const std::vector<TbxXmlLiveValues::Module> &modules)
{
    if (!root || !document)
        return false;
    for (const TbxXmlLiveValues::Module &source : modules) {
        XMLElement *module = document->NewElement(TbxXmlTags::RL_TAG_MODULE);
        root->InsertEndChild(module);
        module->InsertEndChild(NewTextElement(document, TbxXmlTags::RL_TAG_NAME, source.name));
        FillRegGroupDef(module, document, source);
    }
    return true;
}

// The group's name is written before its registers, which keeps the decimal start value set by
// ObtainRegGroupDef from overriding a hexadecimal register.
bool TbxXmlInstance::FillRegGroupDef(XMLElement *module, XMLDocument *document,
                                     const TbxXmlLiveValues::Module &source)
{
    if (!module || !document)
        return false;
    for (const TbxXmlLiveValues::Group &group : source.groups) {
        XMLElement *groupElement = document->NewElement(TbxXmlTags::RL_TAG_GROUP);
        module->InsertEndChild(groupElement);
        // A group without a name leaves an empty element, and its registers are not written.
        if (group.name.isEmpty())
            continue;
        groupElement->InsertEndChild(NewTextElement(document, TbxXmlTags::RL_TAG_NAME, group.name));
        FillRegister(groupElement, document, group);
    }
    return true;
}

bool TbxXmlInstance::FillRegister(XMLElement *group, XMLDocument *document, const TbxXmlLiveValues::Group &source)
{
    if (!group || !document)
        return false;
    for (const TbxXmlLiveValues::Register &reg : source.registers) {
        XMLElement *element = document->NewElement(TbxXmlTags::RL_TAG_ITEM);
        group->InsertEndChild(element);
        // Platform UD gets the display name, others the plain one. Only TBX_TYPE_U32 is written as
        // unsigned. The address carries no leading zeros, so 4660 becomes 0x1234, and ParseAddress
        // reads it back as hexadecimal.
        const std::pair<const char *, QString> children[] = {
            {TbxXmlTags::RL_TAG_NAME, m_platform == TbxComm::PLATFORM_UD ? reg.displayName : reg.name},
            {TbxXmlTags::RL_TAG_VALUE, FillRegValue(reg)},
            {TbxXmlTags::RL_TAG_TYPE,
             QLatin1String(reg.addressType != 0 ? TbxXmlTags::RL_VAL_VIRTUAL : TbxXmlTags::RL_VAL_PHYSIC)},
            {TbxXmlTags::RL_TAG_HEX, QString::number(reg.radix)},
            {TbxXmlTags::RL_TAG_SIGNED, QLatin1String(reg.type == TbxComm::TBX_TYPE_U32 ? TbxXmlTags::RL_VAL_UNSIGNED
                                                                                        : TbxXmlTags::RL_VAL_SIGNED)},
            {TbxXmlTags::RL_TAG_ADDR, QString::asprintf("0x%X", reg.address)},
            {TbxXmlTags::RL_TAG_RANGE, reg.range},
            {TbxXmlTags::RL_TAG_PROPETY, TbxXmlDef::ResolveAccessFlag(reg.access).toLower()},
            {TbxXmlTags::RL_TAG_DESCRIPTION, reg.comment},
        };
        for (const auto &child : children)
            element->InsertEndChild(NewTextElement(document, child.first, child.second));
    }
    return true;
}

// Writes a signed register as a decimal number and any other as hexadecimal. The value is first
// brought to a whole number, since the live value may carry a fraction.
QString TbxXmlInstance::FillRegValue(const TbxXmlLiveValues::Register &reg) const
{
    const qint64 value = TbxWholeNumber::TruncWide(reg.value);
    if (reg.type == TbxComm::TBX_TYPE_S32) {
        // Bits 4 to 11 give a width of 8. If msb lies below lsb the width counts as 1, which keeps
        // the shifts below in range.
        const quint32 width = reg.msb >= reg.lsb ? reg.msb - reg.lsb + 1 : 1;
        if (width <= 16) {
            quint64 bits = quint64(value);
            // The top bit of the field is its sign. For 4 bits holding 13 (1101), bit 3 is set,
            // the bits above are filled with ones, and the result is -3; 5 (0101) stays 5.
            if (bits & (quint64(1) << (width - 1)))
                bits |= ~quint64(0) << width;
            // With the sign carried up, narrowing to 8 or 16 bits keeps the number: 200 in an
            // 8-bit field becomes -56.
            const qint32 low = width <= 8 ? qint32(qint8(quint8(bits))) : qint32(qint16(quint16(bits)));
            return QString::number(low);
        }
        // Fields wider than 16 bits are not extended from their own top bit; the low 32 bits are
        // read as a signed number, so 4294967295 gives -1.
        return QString::number(qint32(quint32(quint64(value))));
    }
    const quint32 word = quint32(quint64(value));
    // Small values are padded to two digits: 5 gives 0x05. From 255 on there are at least two
    // digits anyway, as in 0xff and 0x100.
    return word <= 254 ? QString::asprintf("0x%02x", word) : QString::asprintf("0x%x", word);
}
