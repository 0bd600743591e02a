#pragma once

#include "TbxCoreExport.h"
#include "xml/TbxXmlLiveValues.h"
#include "xml/TbxCommTypes.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

class TbxXmlDef;
class TbxXmlMacroDef;
class TbxXmlEnumDef;
class TbxXmlStructDef;
class TbxXmlRegGroupDef;
class TbxXmlRegDef;
class TbxXmlFunction;
class TbxXmlLink;

// The in-memory table document: device information, definitions, functions, links and saved values,
// read from and written to a Tbx table XML or the older register-list XML.
//
// Ownership: the document owns every definition, function and link in its lists and deletes them when
// it is destroyed. The lists keep the order in which their entries were added; they are changed only
// through the Add/Clear/Take operations, which keep the ID indexes behind QueryDef and QueryMacroDef in
// step. TakeRegGroupDefs and TakeFunction unlist entries without destroying them: from then on the
// caller owns what it took and deletes it once nothing points at it any more (the table manager keeps
// them until its pages are gone).
class TBXCORE_EXPORT TbxXmlInstance
{
public:
    // Load flags.
    enum : quint64 {
        LOAD_DEFINITIONS = 1, // device information, definitions and functions
        LOAD_SAVE_DATAS = 4,  // saved values
    };
    // Largest table file read; largest byte image of one structure or register group, most items
    // one structure expands into (arrays of structures count once per element), and deepest
    // nesting of structures within a structure (the structure itself counts as one level).
    static constexpr qint64 MAX_FILE_SIZE = 256ll * 1024 * 1024;
    static constexpr quint64 MAX_DEF_SIZE = 16ull * 1024 * 1024;
    static constexpr quint64 MAX_DEF_ITEMS = 1ull << 20;
    static constexpr quint32 MAX_DEF_DEPTH = 64;
    // Most items and bytes the pages of one table may hold together (a function may list one
    // structure many times).
    static constexpr quint64 MAX_TABLE_ITEMS = 1ull << 22;
    static constexpr quint64 MAX_TABLE_SIZE = 128ull * 1024 * 1024;
    // Most "_" appended to one register-list group ID to make it unique.
    static constexpr int MAX_ID_SUFFIX = 256;

    struct RouteInfo {
        QString id;
        qint32 number = 0;
    };
    struct ParamInfo {
        QString key;
        QString value;
    };

    TbxXmlInstance();
    virtual ~TbxXmlInstance();

    TbxXmlInstance(const TbxXmlInstance &) = delete;
    TbxXmlInstance &operator=(const TbxXmlInstance &) = delete;

    // Definition lists. Add* takes ownership; a null pointer is ignored.
    const std::vector<TbxXmlMacroDef *> &GetMacroDefs() const { return m_macroDefs; }
    const std::vector<TbxXmlEnumDef *> &GetEnumDefs() const { return m_enumDefs; }
    const std::vector<TbxXmlStructDef *> &GetStructDefs() const { return m_structDefs; }
    const std::vector<TbxXmlRegGroupDef *> &GetRegGroupDefs() const { return m_regGroupDefs; }
    void AddMacroDef(TbxXmlMacroDef *def);
    void AddEnumDef(TbxXmlEnumDef *def);
    void AddStructDef(TbxXmlStructDef *def);
    void AddRegGroupDef(TbxXmlRegGroupDef *def);
    // Deletes every register group definition (the register list).
    void ClearRegGroupDefs();
    // Empties the register list without destroying its definitions; the caller owns the returned ones.
    std::vector<TbxXmlRegGroupDef *> TakeRegGroupDefs();

    const std::vector<TbxXmlFunction *> &GetFunctions() const { return m_functions; }
    const std::vector<TbxXmlLink *> &GetLinks() const { return m_links; }
    void AddFunction(TbxXmlFunction *function);
    void AddLink(TbxXmlLink *link);
    // Removes the first occurrence of function from the list without destroying it; the caller owns it
    // from then on. False (and nothing changes) when it is not listed.
    bool TakeFunction(TbxXmlFunction *function);
    // Deletes every link record; nothing else changes.
    void Reset();
    // Empties the link list without destroying its records; the caller owns the returned ones.
    std::vector<TbxXmlLink *> TakeLinks();

    const std::vector<RouteInfo> &GetRoutes() const { return m_routes; }
    const std::vector<ParamInfo> &GetParameters() const { return m_parameters; }
    void AddRoute(const QString &id, qint32 number) { m_routes.push_back({id, number}); }
    void AddParameter(const QString &key, const QString &value) { m_parameters.push_back({key, value}); }

    // Device information.
    quint32 GetDevicePlatform() const { return m_platform; }
    void SetDevicePlatform(quint32 platform) { m_platform = platform; }
    const QString &GetFullName() const { return m_fullName; }
    void SetFullName(const QString &name) { m_fullName = name; }
    const QString &GetCodeName() const { return m_codeName; }
    void SetCodeName(const QString &name) { m_codeName = name; }
    const QString &GetSDKVersion() const { return m_sdkVersion; }
    void SetSDKVersion(const QString &version) { m_sdkVersion = version; }
    const QString &GetCommProtocol() const { return m_commProtocol; }
    void SetCommProtocol(const QString &protocol) { m_commProtocol = protocol; }
    qint32 GetDefaultRoute() const { return m_defaultRoute; }
    void SetDefaultRoute(qint32 index) { m_defaultRoute = index; }

    const QString &GetLastError() const { return m_lastError; }
    void SetLastError(const QString &error) { m_lastError = error; }
    // The notes of the values the last register list loaded limited into their registers' bits, for
    // whoever takes the list to log once it is taken.
    const QStringList &GetLimitNotes() const { return m_limitNotes; }

    // Saved values by path "%1.%2" (group ID, item name), in ascending path order.
    const QMap<QString, QString> &GetSaveDatas() const { return m_saveDatas; }
    // Inserts a saved value read at line of the saved values' file (0: none); an existing path
    // keeps its first value (false then).
    bool InsertSaveData(const QString &path, const QString &value, int line = 0);
    void ClearSaveDatas();
    QString QuerySaveData(const QString &path) const;
    // The line a saved value was read at, 0 when unknown; the file the saved values were read from.
    int QuerySaveDataLine(const QString &path) const { return m_saveDataLines.value(path); }
    const QString &GetSaveDataFile() const { return m_saveDataFile; }
    void SetSaveDataFile(const QString &path) { m_saveDataFile = path; }

    // First enumeration with that ID, else the first structure, else the first register group;
    // macros are not searched. Case-sensitive.
    TbxXmlDef *QueryDef(const QString &id) const;
    TbxXmlMacroDef *QueryMacroDef(const QString &id) const;

    // Stores the text as the register's address text and its hexadecimal value as its address.
    bool ParseAddress(TbxXmlRegDef *reg, const QString &text) const;
    // 2 for "UD", 1 for "V8", else 0.
    static qint32 GetPlatform(const QString &text);

    // Reading. Each returns false on failure and leaves its message in the last error. LoadFromFile
    // replaces what a table file brings (with definitions: the whole document; saved values: the
    // saved values and the links), adds a register list's modules to the document (an import
    // into the open table) and, when it fails, leaves the document as it was; the steps below it
    // keep what they read before a failure.
    bool LoadFromFile(const QString &path, quint64 flags, TbxComm::XmlTypeE kind);
    bool LoadDisposeFromFile(const QString &path, const tinyxml2::XMLElement *root, quint64 flags);
    bool LoadXMLElement(const QString &path, quint64 flags, const tinyxml2::XMLElement *device,
                        const tinyxml2::XMLElement *definitions, const tinyxml2::XMLElement *functions);
    bool ObtainDeviceInfo(const tinyxml2::XMLElement *element);
    bool ObtainRoutes(const tinyxml2::XMLElement *element);
    bool ObtainParameters(const tinyxml2::XMLElement *element);
    bool ObtainDefinitions(const tinyxml2::XMLElement *element);
    bool ObtainMacros(const tinyxml2::XMLElement *element);
    bool ObtainEnums(const tinyxml2::XMLElement *element);
    bool ObtainStructs(const tinyxml2::XMLElement *element);
    bool ObtainRegisters(const tinyxml2::XMLElement *element);
    bool ObtainFunctions(const tinyxml2::XMLElement *element);
    bool ObtainSaveDatas(const tinyxml2::XMLElement *element);
    bool ObtainLinks(const tinyxml2::XMLElement *element);
    bool ObtainIndentify(const tinyxml2::XMLElement *element);

    // Register-list reading.
    bool LoadRegListFromFile(const QString &path, const tinyxml2::XMLElement *root);
    // notes gathers the notes of limited values, kept only once the whole list has loaded.
    bool ObtainElement(const tinyxml2::XMLElement *firstModule, QStringList &notes);
    bool ObtainRegGroupDef(const tinyxml2::XMLElement *group, const QString &moduleName, QString &groupId,
                           QStringList &notes);
    bool ObtainRegister(const tinyxml2::XMLElement *item, TbxXmlRegGroupDef *group, QStringList &notes);
    // For a listed value beyond the register's bits, which its item limits into them, the note
    // naming the line, the register, the value given and the value used; empty otherwise.
    static QString LimitNote(const TbxXmlRegDef &reg, double value, int line);

    // Writing. The file is replaced atomically: a failed save leaves the earlier file whole.
    // live gives the values of the live register model: the saved values of a table and the
    // registers of a register list. Without it a table keeps this document's own saved values
    // and a register list has no modules.
    bool SaveToFile(const QString &path, TbxComm::XmlTypeE kind, const TbxXmlLiveValues *live = nullptr);
    bool SaveDisposeToFile(tinyxml2::XMLDocument *document, const TbxXmlLiveValues *live = nullptr);
    bool FillDeviceInfo(tinyxml2::XMLElement *parent);
    bool FillRoutes(tinyxml2::XMLElement *parent);
    bool FillParameters(tinyxml2::XMLElement *parent);
    bool FillDefinitions(tinyxml2::XMLElement *parent);
    bool FillMacros(tinyxml2::XMLElement *parent);
    bool FillEnums(tinyxml2::XMLElement *parent);
    bool FillStructs(tinyxml2::XMLElement *parent);
    bool FillRegisters(tinyxml2::XMLElement *parent);
    bool FillFunctions(tinyxml2::XMLElement *parent);
    // The saved values: the live values when given, else this document's own saved-value map.
    tinyxml2::XMLElement *FillSaveDatas(tinyxml2::XMLElement *parent, const TbxXmlLiveValues *live = nullptr);
    bool FillLinks(tinyxml2::XMLElement *parent);
    bool FillIndentify(tinyxml2::XMLElement *element, tinyxml2::XMLDocument *document);

    // Register-list writing.
    bool SaveRegListToFile(tinyxml2::XMLDocument *document, const TbxXmlLiveValues *live = nullptr);
    bool FillElement(tinyxml2::XMLElement *root, tinyxml2::XMLDocument *document,
                     const std::vector<TbxXmlLiveValues::Module> &modules);
    bool FillRegGroupDef(tinyxml2::XMLElement *module, tinyxml2::XMLDocument *document,
                         const TbxXmlLiveValues::Module &source);
    bool FillRegister(tinyxml2::XMLElement *group, tinyxml2::XMLDocument *document,
                      const TbxXmlLiveValues::Group &source);
    // The register-list value text of the register's first value.
    QString FillRegValue(const TbxXmlLiveValues::Register &reg) const;

private:
    // LoadFromFile's reading, into the sections its caller emptied.
    bool ReadFile(const QString &path, quint64 flags, TbxComm::XmlTypeE kind);
    // Swaps the links with other's, the saved values when savedValues, and the device information,
    // definitions, functions and their indexes when table. Every member but the last error belongs
    // to one of these.
    void SwapSections(TbxXmlInstance &other, bool table, bool savedValues);
    // What a register list changes, to take it back when the list is refused.
    struct RegListMark {
        size_t functions = 0;
        size_t regGroupDefs = 0;
        QString sdkVersion;
        QString fullName;
        QStringList limitNotes;
        QHash<QString, TbxXmlRegGroupDef *> regGroupIndex;
        QHash<QString, int> idSuffixes;
    };
    RegListMark MarkRegList() const;
    void RestoreRegList(const RegListMark &mark);

    struct DefBound {
        quint64 bytes = 0;
        quint64 items = 0;
        quint32 depth = 1;
    };
    // Refuses a structure or register group whose byte image, item count or nesting would be absurdly large.
    bool CheckDefSize(const TbxXmlDef *def);
    // Refuses a table whose pages would together exceed the table bounds.
    bool CheckTableSize();

    std::vector<TbxXmlMacroDef *> m_macroDefs;
    std::vector<TbxXmlEnumDef *> m_enumDefs;
    std::vector<TbxXmlStructDef *> m_structDefs;
    std::vector<TbxXmlRegGroupDef *> m_regGroupDefs;
    std::vector<TbxXmlFunction *> m_functions;
    std::vector<TbxXmlLink *> m_links;
    std::vector<RouteInfo> m_routes;
    std::vector<ParamInfo> m_parameters;
    quint32 m_platform = 0;
    QString m_fullName;
    QString m_codeName;
    QString m_sdkVersion;
    QString m_commProtocol;
    qint32 m_defaultRoute = 0;
    QString m_lastError;
    QStringList m_limitNotes;
    QMap<QString, QString> m_saveDatas;
    QHash<QString, int> m_saveDataLines;
    QString m_saveDataFile;

    // First definition per ID of each kind.
    QHash<QString, TbxXmlMacroDef *> m_macroIndex;
    QHash<QString, TbxXmlEnumDef *> m_enumIndex;
    QHash<QString, TbxXmlStructDef *> m_structIndex;
    QHash<QString, TbxXmlRegGroupDef *> m_regGroupIndex;
    // Register-list group ID as read -> "_" appended to the last group of that ID; the index only
    // grows between two clears, so the search for a free ID goes on from there.
    QHash<QString, int> m_idSuffixes;
    // Bounds of every structure and register group checked so far, for nested structures and pages.
    QHash<const TbxXmlDef *, DefBound> m_defBounds;
};
