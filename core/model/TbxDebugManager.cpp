#include "model/TbxDebugManager.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "TbxItemIndex.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegLink.h"
#include "model/TbxRegPage.h"
#include "model/TbxRegPageValues.h"
#include "model/TbxSavedValueCheck.h"
#include "names/TbxNameTables.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"
#include "xml/TbxXmlDef.h"
#include "xml/TbxXmlFunction.h"
#include "xml/TbxXmlInstance.h"
#include "xml/TbxXmlLink.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlTags.h"

#include <QFile>

#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {

// The XML document of a user's file: a regular file within a table file's bound only, so that
// a pipe or a device is refused at once.
bool LoadXmlFile(const QString &path, tinyxml2::XMLDocument &document)
{
    QByteArray bytes;
    return TbxBoundedRead::ReadText(path, TbxXmlInstance::MAX_FILE_SIZE, bytes) == TbxBoundedRead::READ &&
           document.Parse(bytes.constData(), size_t(bytes.size())) == tinyxml2::XML_SUCCESS;
}

// Chip features by TbxSupportUiTypeE value, one column per chip of TBX_PLUGIN_SUPPORT_CHIPS
// (KV520, CHIP6, KV510, CHIP3, CHIP4, CHIP7, CHIP5, CHIP2, CHIP9A, KV530, CHIP14).
constexpr int kFeatureCount = TbxComm::SUPPORT_UI_LAST + 1;
constexpr bool kFeatureTable[kFeatureCount][TBX_PLUGIN_SUPPORT_CHIP_COUNT] = {
    /*  0 */ {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1},
    /*  1 */ {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
    /*  2 */ {1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1},
    /*  3 */ {0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
    /*  4 */ {0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
    /*  5 */ {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
    /*  6 */ {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
    /*  7 */ {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
    /*  8 */ {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1},
    /*  9 */ {1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0},
    /* 10 */ {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1},
    /* 11 */ {1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1},
    /* 12 */ {1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0},
    /* 13 */ {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1},
    /* 14 */ {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0},
    /* 15 */ {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
    /* 16 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    /* 17 */ {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1},
    /* 18 */ {1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0},
    /* 19 */ {0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0},
    /* 20 */ {0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1},
    /* 21 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
    /* 22 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
};

const char kLegacyRoot[] = "SAVE_V1";
const char kLegacyGroup[] = "GROUP";

int HexDigit(QChar c)
{
    const int digit = TbxXmlDef::DigitValue(c);
    return digit < 16 ? digit : -1;
}

bool IsEmptyTemplate(const QString &module, Qt::CaseSensitivity cs)
{
    return module.compare(TBX_MODULE_EMPTY_TEMPLATE, cs) == 0;
}

} // namespace

TbxDebugManager TbxDebugManager::instance;

TbxDebugManager::TbxDebugManager()
    : m_itemIndex(std::make_unique<TbxItemIndex>())
{
}

// The process is ending: the lists are released, their pages, links and document are not.
TbxDebugManager::~TbxDebugManager() = default;

TbxXmlDef *TbxDebugManager::QueryDef(const QString &id) const
{
    return m_document ? m_document->QueryDef(id) : nullptr;
}

TbxXmlMacroDef *TbxDebugManager::QueryMacroDef(const QString &id) const
{
    return m_document ? m_document->QueryMacroDef(id) : nullptr;
}

QString TbxDebugManager::QuerySaveData(const QString &path) const
{
    return m_document ? m_document->QuerySaveData(path) : QString();
}

qint32 TbxDebugManager::GetDevicePlatform() const
{
    return m_document ? static_cast<qint32>(m_document->GetDevicePlatform()) : 0;
}

QString TbxDebugManager::GetDeviceFullName() const
{
    return m_document ? m_document->GetFullName() : QString();
}

QString TbxDebugManager::GetDeviceCodeName() const
{
    return m_document ? m_document->GetCodeName() : QString();
}

QString TbxDebugManager::GetSDKVersion() const
{
    return m_document ? m_document->GetSDKVersion() : QString();
}

QString TbxDebugManager::GetCommProtocol() const
{
    return m_document ? m_document->GetCommProtocol() : QString();
}

const std::vector<TbxXmlInstance::RouteInfo> *TbxDebugManager::GetRoutes() const
{
    return m_document ? &m_document->GetRoutes() : nullptr;
}

const std::vector<TbxXmlInstance::ParamInfo> *TbxDebugManager::GetParameters() const
{
    return m_document ? &m_document->GetParameters() : nullptr;
}

qint32 TbxDebugManager::GetDefaultRouteIndex() const
{
    return m_document ? m_document->GetDefaultRoute() : 0;
}

bool TbxDebugManager::IsSupport(TbxComm::TbxSupportUiTypeE type) const
{
    if (type < TbxComm::SUPPORT_UI_FIRST || type > TbxComm::SUPPORT_UI_LAST)
        return false;
    const QString codeName = GetDeviceCodeName();
    for (int chip = 0; chip < TBX_PLUGIN_SUPPORT_CHIP_COUNT; ++chip) {
        if (TBX_PLUGIN_SUPPORT_CHIPS[chip] == codeName)
            return kFeatureTable[type][chip];
    }
    return false;
}

bool TbxDebugManager::IsPlugInSupport(const QString &pluginName) const
{
    return TbxIsPlugInSupport(pluginName, GetDeviceCodeName());
}

// ---------------------------------------------------------------------------
// Loading and saving
// ---------------------------------------------------------------------------

void TbxDebugManager::DetachFromBoard()
{
    Communicator::GetInstance()->WaitIdle(CLOSE_WAIT_MS);
    CommProxy::getInstance()->Reset();
}

void TbxDebugManager::PublishIdentity()
{
    Communicator::BoardIdentity identity;
    if (m_document) {
        identity.codeName = m_document->GetCodeName();
        identity.sdkVersion = m_document->GetSDKVersion();
        identity.platform = qint32(m_document->GetDevicePlatform());
    }
    Communicator::GetInstance()->SetBoardIdentity(identity);
}

void TbxDebugManager::DeleteLinks()
{
    for (TbxRegLink *link : m_links)
        delete link;
    m_links.clear();
}

bool TbxDebugManager::BuildLinks(const std::vector<TbxXmlLink *> &records, std::vector<TbxRegLink *> &links)
{
    for (TbxXmlLink *record : records) {
        auto link = std::make_unique<TbxRegLink>();
        if (!link->FromLink(*record)) {
            lastError = link->GetLastError();
            return false;
        }
        links.push_back(link.release());
    }
    return true;
}

bool TbxDebugManager::ReloadSaveDatas(const QString &path, TbxComm::XmlTypeE kind)
{
    // The file is read and its links are built aside; only a complete load replaces the open
    // table's saved values and links, so a file that fails leaves the table as it was.
    TbxXmlInstance scratch;
    if (!scratch.LoadFromFile(path, TbxXmlInstance::LOAD_SAVE_DATAS, kind)) {
        lastError = scratch.GetLastError();
        return false;
    }
    QStringList notes;
    if (!CheckSaveDatas(scratch, notes))
        return false;
    std::vector<TbxXmlLink *> records = scratch.TakeLinks();
    std::vector<TbxRegLink *> links;
    if (!BuildLinks(records, links)) {
        qDeleteAll(links);
        qDeleteAll(records);
        return false;
    }

    m_document->Reset();
    for (TbxXmlLink *record : records)
        m_document->AddLink(record);
    m_document->ClearSaveDatas();
    m_document->SetSaveDataFile(scratch.GetSaveDataFile());
    const QMap<QString, QString> &saveDatas = scratch.GetSaveDatas();
    for (auto it = saveDatas.cbegin(); it != saveDatas.cend(); ++it)
        m_document->InsertSaveData(it.key(), it.value(), scratch.QuerySaveDataLine(it.key()));
    DeleteLinks();
    m_links = std::move(links);
    if (pages.empty())
        return false;
    ApplySaveDatas(notes);
    return true;
}

bool TbxDebugManager::LoadFromFile(const QString &path, quint64 flags, TbxComm::XmlTypeE kind)
{
    if (m_document && flags == TbxXmlInstance::LOAD_SAVE_DATAS && kind == TbxComm::XML_TYPE_TBX)
        return ReloadSaveDatas(path, kind);
    if (m_document && kind == TbxComm::XML_TYPE_REGLIST)
        return ImportRegList(path, flags);
    // A fresh document each time: a second table never adds to the first.
    auto document = std::make_unique<TbxXmlInstance>();
    if (!document->LoadFromFile(path, flags, kind)) {
        lastError = document->GetLastError();
        return false;
    }
    return AdoptDocument(std::move(document), flags, kind);
}

bool TbxDebugManager::ImportRegList(const QString &path, quint64 flags)
{
    // The open document takes the list's modules only when the whole list reads.
    if (!m_document->LoadFromFile(path, flags, TbxComm::XML_TYPE_REGLIST)) {
        lastError = m_document->GetLastError();
        return false;
    }
    DetachFromBoard();
    m_document->Reset();
    DeleteLinks();
    PublishIdentity();
    return BuildFromDocument(flags, TbxComm::XML_TYPE_REGLIST);
}

struct TbxDebugManager::BuiltTable {
    std::unique_ptr<TbxXmlInstance> document;
    std::vector<TbxRegPage *> pages;
    std::vector<TbxRegLink *> links;
    std::unique_ptr<TbxItemIndex> index = std::make_unique<TbxItemIndex>();

    // Pages and links go before the document they point into.
    ~BuiltTable()
    {
        qDeleteAll(pages);
        qDeleteAll(links);
    }
};

void TbxDebugManager::SwapTable(BuiltTable &table)
{
    std::swap(m_document, table.document);
    std::swap(pages, table.pages);
    std::swap(m_links, table.links);
    std::swap(m_itemIndex, table.index);
}

bool TbxDebugManager::AdoptDocument(std::unique_ptr<TbxXmlInstance> document, quint64 flags, TbxComm::XmlTypeE kind)
{
    if (!document)
        return false;
    // The pages and links are built in place, since building looks the document and the pages up
    // through this manager, while the open table waits aside; it comes back until they are all
    // built, and closes only then.
    BuiltTable table;
    table.document = std::move(document);
    SwapTable(table);
    const bool built = BuildFromDocument(flags, kind);
    SwapTable(table);
    if (!built)
        return false;
    if (m_document)
        Reset();
    SwapTable(table);
    PublishIdentity();
    return true;
}

bool TbxDebugManager::BuildFromDocument(quint64 flags, TbxComm::XmlTypeE kind)
{
    bool buildLinks = false;
    if (flags & TbxXmlInstance::LOAD_DEFINITIONS) {
        // Copy: building a page never changes the function list, but stay safe if it did.
        const std::vector<TbxXmlFunction *> functions = m_document->GetFunctions();
        for (TbxXmlFunction *function : functions) {
            if (kind == TbxComm::XML_TYPE_REGLIST && function->GetType() == TbxXmlFunction::KIND_EXTERNAL)
                continue;
            auto page = std::make_unique<TbxRegPage>();
            if (!page->FromFunction(*function)) {
                lastError = QStringLiteral("%1 %2").arg(page->GetID(), page->GetLastError());
                return false;
            }
            pages.push_back(page.release());
        }
        m_itemIndex->Build(pages);
        buildLinks = true;
    } else if (flags == TbxXmlInstance::LOAD_SAVE_DATAS) {
        buildLinks = true;
    }

    if (buildLinks && !BuildLinks(m_document->GetLinks(), m_links))
        return false;

    if (pages.empty())
        return false;
    if (flags & TbxXmlInstance::LOAD_SAVE_DATAS) {
        QStringList notes;
        if (!CheckSaveDatas(*m_document, notes))
            return false;
        ApplySaveDatas(notes);
    }
    // The table is taken: the values its register list limited are noted.
    for (const QString &note : m_document->GetLimitNotes())
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note);
    return true;
}

bool TbxDebugManager::CheckSaveDatas(const TbxXmlInstance &document, QStringList &notes)
{
    for (TbxRegPage *page : pages) {
        for (quint32 g = 0; TbxRegGroup *group = page->GetGroup(g); ++g) {
            for (TbxRegItem *item : group->GetItems()) {
                const QString key = QStringLiteral("%1.%2").arg(group->GetID(), item->GetName());
                const QString text = document.QuerySaveData(key);
                if (text.isEmpty())
                    continue;
                const TbxSavedValueCheck::Place place{document.GetSaveDataFile(), document.QuerySaveDataLine(key), key};
                std::vector<double> values;
                QString fault;
                if (!TbxSavedValueCheck::Check(*item, text, values, fault)) {
                    lastError = QStringLiteral("Failed to load Tbx table.\r\nERROR:%1\r\n LOCATION:%2")
                                    .arg(TbxSavedValueCheck::Where({QString(), place.line, key}, fault), place.file);
                    return false;
                }
                const QString note = TbxSavedValueCheck::LimitNote(*item, values, place);
                if (!note.isEmpty())
                    notes << note;
            }
        }
    }
    return true;
}

void TbxDebugManager::ApplySaveDatas(const QStringList &notes)
{
    TbxLogger *logger = TbxLogger::getInstance();
    for (const QString &note : notes)
        logger->AddLog(ORB_LOG_WARNING, note);
    for (TbxRegPage *page : pages)
        page->FromSaveData();
    // A range that depends on other items holds once they all have their saved values.
    for (TbxRegPage *page : pages) {
        for (quint32 g = 0; TbxRegGroup *group = page->GetGroup(g); ++g) {
            for (TbxRegItem *item : group->GetItems()) {
                const QString key = QStringLiteral("%1.%2").arg(group->GetID(), item->GetName());
                if (!m_document->QuerySaveData(key).isEmpty())
                    LimitToRangeDependency(*item, {m_document->GetSaveDataFile(), m_document->QuerySaveDataLine(key), key});
            }
        }
    }
}

void TbxDebugManager::LimitToRangeDependency(TbxRegItem &item, const TbxSavedValueCheck::Place &place)
{
    if (item.GetRangeDepend().isEmpty() || item.GetValueNum() == 0)
        return;
    const double given = item.GetValue(0);
    if (!item.UpdateRangeFromValues() || item.GetValue(0) == given)
        return;
    TbxLogger::getInstance()->AddLog(
        ORB_LOG_WARNING, TbxSavedValueCheck::Where(place, QStringLiteral("element 0 limited into its range dependency: "
                                                                         "%1 given, %2 used.")
                                                              .arg(given, 0, 'g', 12)
                                                              .arg(item.GetValue(0), 0, 'g', 12)));
    item.NotifyChange();
}

bool TbxDebugManager::SaveToFile(const QString &path, TbxComm::XmlTypeE kind)
{
    if (!m_document) {
        lastError = QStringLiteral("Load a Tbx Table first!");
        return false;
    }
    const TbxRegPageValues live(pages);
    if (!m_document->SaveToFile(path, kind, &live)) {
        lastError = m_document->GetLastError();
        return false;
    }
    return true;
}

bool TbxDebugManager::LoadLegacy(const QString &path)
{
    const QByteArray localPath = QFile::encodeName(path);
    if (localPath.isEmpty()) {
        lastError = QStringLiteral("Failed to load Tbx table.\n\n ERROR: The file path is invalid.\nLOCATION:%1\n").arg(path);
        return false;
    }
    tinyxml2::XMLDocument document;
    if (!LoadXmlFile(path, document)) {
        lastError = QStringLiteral("Failed to load Tbx table.\n\n ERROR: Cannot read from selected file.Maybe this is "
                                   "not int XML format,or used by other application. \nLOCATION:%1\n")
                        .arg(path);
        return false;
    }
    const tinyxml2::XMLElement *root = document.FirstChildElement();
    if (!root || QLatin1String(root->Name()) != QLatin1String(kLegacyRoot)) {
        lastError = QStringLiteral("The input data file's format is wrong.");
        return false;
    }
    return CheckGroups(root, path);
}

bool TbxDebugManager::CheckGroups(const tinyxml2::XMLElement *root, const QString &file)
{
    if (!root)
        return false;
    std::vector<std::pair<TbxRegGroup *, std::vector<unsigned char>>> images;
    QStringList notes;
    for (const tinyxml2::XMLElement *element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        if (QLatin1String(element->Name()) != QLatin1String(kLegacyGroup)) {
            lastError = QStringLiteral("The input data file must have a group of data.");
            return false;
        }
        const char *id = element->Attribute(TbxXmlTags::ATTR_ID);
        if (!id) {
            lastError = QStringLiteral("The input data file must have ID code.");
            return false;
        }
        TbxRegGroup *group = QueryGroup(QString::fromUtf8(id));
        if (!group)
            continue;
        const char *rawText = element->GetText();
        if (!rawText) {
            lastError = QStringLiteral("group(%1) must have value.").arg(group->GetID());
            return false;
        }
        std::vector<unsigned char> bytes;
        QString fault;
        const TbxSavedValueCheck::Place place{file, element->GetLineNum(), QStringLiteral("group(%1)").arg(group->GetID())};
        if (!DecodeGroupImage(*group, QString::fromUtf8(rawText), bytes, fault)) {
            if (!fault.isEmpty())
                lastError = TbxSavedValueCheck::Where(place, fault);
            return false;
        }
        if (!CheckGroupImage(*group, bytes, place, notes))
            return false;
        images.emplace_back(group, std::move(bytes));
    }
    // Every image fits its group: only now does any group take one.
    for (const QString &note : notes)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note);
    for (auto &[group, bytes] : images)
        group->FromBuffer(bytes.data(), bytes.size(), true);
    return true;
}

bool TbxDebugManager::CheckGroupImage(const TbxRegGroup &group, const std::vector<unsigned char> &bytes,
                                      const TbxSavedValueCheck::Place &place, QStringList &notes)
{
    for (const TbxRegItem *item : group.GetItems()) {
        std::vector<double> values;
        if (!item->DecodeBytes(bytes.data(), bytes.size(), values))
            continue;
        const TbxSavedValueCheck::Place itemPlace{place.file, place.line,
                                                  QStringLiteral("%1.%2").arg(place.path, item->GetName())};
        QString fault;
        if (!TbxSavedValueCheck::CheckEnumValues(*item, values, QStringLiteral("the image"), fault)) {
            lastError = TbxSavedValueCheck::Where(itemPlace, fault);
            return false;
        }
        const QString note = TbxSavedValueCheck::LimitNote(*item, values, itemPlace);
        if (!note.isEmpty())
            notes << note;
    }
    return true;
}

bool TbxDebugManager::DecodeGroupImage(const TbxRegGroup &group, const QString &text, std::vector<unsigned char> &bytes,
                                       QString &fault)
{
    const quint32 size = group.GetByteSize();
    if (quint64(text.size()) != 2ull * size) {
        fault = QStringLiteral("the value holds %1 characters, not the %2 hexadecimal digits of its %3 bytes.")
                        .arg(text.size())
                        .arg(2ull * size)
                        .arg(size);
        return false;
    }
    if (size != 0) {
        try {
            bytes.resize(size);
        } catch (const std::bad_alloc &) {
            bytes.clear();
        }
    }
    if (bytes.empty()) {
        lastError = QStringLiteral("alloc buffer failed.");
        return false;
    }
    for (quint32 i = 0; i < size; ++i) {
        const int high = HexDigit(text[int(2 * i)]);
        const int low = HexDigit(text[int(2 * i + 1)]);
        if (high < 0 || low < 0) {
            fault = QStringLiteral("byte %1, \"%2\", is not two hexadecimal digits.").arg(i).arg(text.mid(int(2 * i), 2));
            return false;
        }
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

bool TbxDebugManager::LoadSaveDatas(const QString &path)
{
    const QByteArray localPath = QFile::encodeName(path);
    if (localPath.isEmpty()) {
        lastError = QStringLiteral("Failed to load AI tuning data.\r\nERROR:The file path is invalid. \r\nLOCATION:%1").arg(path);
        return false;
    }
    tinyxml2::XMLDocument document;
    if (!LoadXmlFile(path, document)) {
        lastError = QStringLiteral("Failed to load  AI tuning data.\r\nERROR:Cannot read from selected file.Maybe this "
                                   "is not int XML format,or used by other application. \r\nLOCATION:%1")
                        .arg(path);
        return false;
    }
    if (!m_document) {
        lastError = QStringLiteral("Load a Tbx Table first!");
        return false;
    }
    const tinyxml2::XMLElement *root = document.FirstChildElement();
    if (!root || QLatin1String(root->Name()) != QLatin1String(TbxXmlTags::TAG_SAVE_DATAS)) {
        lastError = QStringLiteral("Failed to load  AI tuning data.\r\nERROR:The input data file's format is "
                                   "wrong.\r\nLOCATION:%1")
                        .arg(path);
        return false;
    }
    QString valueError;
    const bool applied = ApplySaveDataElement(root, path, valueError);
    if (!valueError.isEmpty())
        lastError = QStringLiteral("Failed to load  AI tuning data.\r\nERROR:%1\r\nLOCATION:%2").arg(valueError, path);
    return applied;
}

bool TbxDebugManager::LoadSaveDataElement(const tinyxml2::XMLElement *root)
{
    QString valueError;
    const bool applied = ApplySaveDataElement(root, QString(), valueError);
    if (!valueError.isEmpty())
        lastError = valueError;
    return applied;
}

bool TbxDebugManager::ApplySaveDataElement(const tinyxml2::XMLElement *root, const QString &file, QString &valueError)
{
    if (!root)
        return false;
    struct Saved {
        TbxRegGroup *group;
        TbxRegItem *item;
        QString value;
        TbxSavedValueCheck::Place place;
    };
    std::vector<Saved> saved;
    QStringList notes;
    for (const tinyxml2::XMLElement *element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const QString pathText = QString::fromUtf8(element->Attribute(TbxXmlTags::ATTR_PATH));
        const QString valueText = QString::fromUtf8(element->Attribute(TbxXmlTags::ATTR_VALUE));
        if (QLatin1String(element->Name()) != QLatin1String(TbxXmlTags::TAG_SAVE_DATA) || pathText.isEmpty()
            || valueText.isEmpty() || !pathText.contains(QLatin1Char('.'))) {
            valueError = QStringLiteral("Line %1, %2: a SAVE_DATA needs a PATH of group and item and a VALUE.")
                             .arg(element->GetLineNum())
                             .arg(pathText.isEmpty() ? QString::fromUtf8(element->Name()) : pathText);
            return false;
        }
        const int dot = pathText.indexOf(QLatin1Char('.'));
        TbxRegGroup *group = QueryGroup(pathText.left(dot));
        TbxRegItem *item = group ? group->QueryItem(pathText.mid(dot + 1)) : nullptr;
        if (!item)
            continue;
        std::vector<double> values;
        QString fault;
        if (!TbxSavedValueCheck::Check(*item, valueText, values, fault)) {
            valueError = QStringLiteral("Line %1, %2: %3").arg(element->GetLineNum()).arg(pathText, fault);
            return false;
        }
        const TbxSavedValueCheck::Place place{file, element->GetLineNum(), pathText};
        const QString note = TbxSavedValueCheck::LimitNote(*item, values, place);
        if (!note.isEmpty())
            notes << note;
        saved.push_back({group, item, valueText, place});
    }
    // Every value is applied first; each group touched is then written once.
    for (const QString &note : notes)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note);
    std::vector<TbxRegGroup *> touched;
    for (const Saved &entry : saved) {
        entry.item->FromValueString(entry.value);
        if (std::find(touched.begin(), touched.end(), entry.group) == touched.end())
            touched.push_back(entry.group);
    }
    for (const Saved &entry : saved)
        LimitToRangeDependency(*entry.item, entry.place);
    for (TbxRegGroup *group : touched)
        group->WriteGroupWhenFree();
    return true;
}

void TbxDebugManager::Reset()
{
    DetachFromBoard();
    m_itemIndex->Clear();
    for (TbxRegPage *page : pages)
        delete page;
    pages.clear();
    m_detachedPages.clear();
    DeleteLinks();
    m_firing.clear();
    m_document.reset();
    m_detachedFunctions.clear();
    m_detachedRegGroupDefs.clear();
    PublishIdentity();
}

void TbxDebugManager::ClearRegList()
{
    if (!m_document)
        return;
    for (TbxXmlRegGroupDef *def : m_document->TakeRegGroupDefs())
        m_detachedRegGroupDefs.emplace_back(def);
    for (size_t i = pages.size(); i-- > 0;) {
        TbxRegPage *page = pages[i];
        if (page->GetType() == TbxXmlFunction::KIND_EXTERNAL)
            continue;
        if (TbxXmlFunction *function = page->GetFunction()) {
            if (m_document->TakeFunction(function))
                m_detachedFunctions.emplace_back(function);
        }
        pages.erase(pages.begin() + std::ptrdiff_t(i));
        m_detachedPages.emplace_back(page);
    }
    m_itemIndex->Build(pages);
}

void TbxDebugManager::ReadAll()
{
    if (!m_document)
        return;
    for (TbxRegPage *page : pages) {
        if (!IsEmptyTemplate(page->GetModule(), Qt::CaseSensitive))
            page->ReadPage(true);
    }
}

void TbxDebugManager::WriteAll()
{
    if (!m_document)
        return;
    for (TbxRegPage *page : pages) {
        if (!IsEmptyTemplate(page->GetModule(), Qt::CaseSensitive))
            page->WritePage(true);
    }
}

// ---------------------------------------------------------------------------
// Links
// ---------------------------------------------------------------------------

bool TbxDebugManager::TriggerLinks(TbxRegItem &item)
{
    // A cascade runs every item's links once: an item met again in its own chain is skipped.
    if (std::find(m_firing.begin(), m_firing.end(), &item) != m_firing.end())
        return true;
    if (int(m_firing.size()) >= MAX_LINK_DEPTH) {
        TbxLogger::getInstance()->AddLog(
            ORB_LOG_WARNING, QStringLiteral("Link chain stopped at %1: too deep.\n").arg(item.GetName()));
        return true;
    }
    m_firing.push_back(&item);
    RunLinks(item);
    m_firing.pop_back();
    return true;
}

void TbxDebugManager::RunLinks(TbxRegItem &item)
{
    // Actions may not add or remove links; iterate over the list as it is now.
    const std::vector<TbxRegLink *> links = m_links;
    for (TbxRegLink *link : links) {
        if (link->GetPublisherItem() == &item && link->CalConditon()) {
            link->DoAction();
            link->DoAction1(0);
            continue;
        }
        if (link->GetParamCount() != 3)
            continue;
        for (int j = 0; j < link->GetListCount(); ++j) {
            const std::vector<TbxRegItem *> &publishers = link->GetPublishers();
            if (size_t(j) < publishers.size() && publishers[size_t(j)] == &item && link->CalConditon()) {
                link->DoAction();
                link->DoAction1(j);
            }
        }
    }
}

bool TbxDebugManager::IsPublisher(TbxRegItem &item) const
{
    return std::any_of(m_links.begin(), m_links.end(),
                       [&item](const TbxRegLink *link) { return link->GetPublisherItem() == &item; });
}

void TbxDebugManager::CancelSelectAll()
{
    for (TbxRegPage *page : pages) {
        for (TbxRegGroup *group : page->GetGroups()) {
            for (TbxRegItem *item : group->GetItems())
                item->SetSelected(false);
        }
    }
}

// ---------------------------------------------------------------------------
// Look-ups
// ---------------------------------------------------------------------------

TbxRegPage *TbxDebugManager::QueryPage(const QString &pageId) const
{
    for (TbxRegPage *page : pages) {
        if (page->GetID().compare(pageId, Qt::CaseInsensitive) == 0)
            return page;
    }
    return nullptr;
}

TbxRegPage *TbxDebugManager::QueryRegPage(const QString &pageId) const
{
    for (TbxRegPage *page : pages) {
        if (page->GetID().compare(pageId, Qt::CaseInsensitive) == 0
            && !IsEmptyTemplate(page->GetModule(), Qt::CaseInsensitive))
            return page;
    }
    return nullptr;
}

bool TbxDebugManager::IsRegPageImport() const
{
    return std::any_of(pages.begin(), pages.end(), [](const TbxRegPage *page) {
        return !IsEmptyTemplate(page->GetModule(), Qt::CaseInsensitive);
    });
}

TbxRegGroup *TbxDebugManager::QueryGroup(const QString &groupId) const
{
    for (TbxRegPage *page : pages) {
        if (TbxRegGroup *group = page->QueryGroup(groupId))
            return group;
    }
    return nullptr;
}

TbxRegGroup *TbxDebugManager::QueryGroup(const QString &pageId, const QString &groupId) const
{
    TbxRegPage *page = QueryPage(pageId);
    return page ? page->QueryGroup(groupId) : nullptr;
}

TbxRegItem *TbxDebugManager::QueryItem(const QString &pageId, const QString &groupId, const QString &itemName) const
{
    TbxRegPage *page = QueryPage(pageId);
    return page ? page->QueryItem(groupId, itemName) : nullptr;
}

TbxRegItem *TbxDebugManager::QueryItem(const QString &path) const
{
    TbxRegItem *indexed = nullptr;
    if (m_itemIndex->Covers(pages) && m_itemIndex->Find(path, indexed))
        return indexed;
    const int first = path.indexOf(QLatin1Char('.'));
    if (first < 0)
        return nullptr;
    const int second = path.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0)
        return nullptr;
    return QueryItem(path.left(first), path.mid(first + 1, second - first - 1), path.mid(second + 1));
}

QString TbxDebugManager::GetDialogTitle(const QString &title) const
{
    QString text = title;
    const int bracket = text.lastIndexOf(QLatin1Char('['));
    if (bracket >= 0)
        text.truncate(bracket);
    text = text.trimmed();
    const bool connected = Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED;
    return text + QStringLiteral("  [") + (connected ? connectionText : QStringLiteral("disconnect"))
        + QLatin1Char(']');
}
