#pragma once

#include "TbxCoreExport.h"
#include "xml/TbxCommTypes.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <vector>

class TbxXmlDef;
class TbxXmlMacroDef;
class TbxXmlEnumDef;
class TbxXmlStructDef;
class TbxXmlRegGroupDef;
class TbxXmlRegDef;
class TbxXmlFunction;
class TbxXmlLink;

// The in-memory table document: device information, definitions, functions, links and saved values.
// It owns every definition, function and link in its lists. The lists keep the order in which their
// entries were added; they are changed only through the Add/Clear operations, which keep the ID
// indexes behind QueryDef and QueryMacroDef in step.
class TBXCORE_EXPORT TbxXmlInstance
{
public:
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

    const std::vector<TbxXmlFunction *> &GetFunctions() const { return m_functions; }
    const std::vector<TbxXmlLink *> &GetLinks() const { return m_links; }
    void AddFunction(TbxXmlFunction *function);
    void AddLink(TbxXmlLink *link);
    // Deletes every link record; nothing else changes.
    void Reset();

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

    // Saved values by path "%1.%2" (group ID, item name), in ascending path order.
    const QMap<QString, QString> &GetSaveDatas() const { return m_saveDatas; }
    // Inserts a saved value; an existing path keeps its first value (false then).
    bool InsertSaveData(const QString &path, const QString &value);
    void ClearSaveDatas() { m_saveDatas.clear(); }
    QString QuerySaveData(const QString &path) const;

    // First enumeration with that ID, else the first structure, else the first register group;
    // macros are not searched. Case-sensitive.
    TbxXmlDef *QueryDef(const QString &id) const;
    TbxXmlMacroDef *QueryMacroDef(const QString &id) const;

    // Stores the text as the register's address text and its hexadecimal value as its address.
    void ParseAddress(TbxXmlRegDef *reg, const QString &text) const;
    // 2 for "UD", 1 for "V8", else 0.
    static qint32 GetPlatform(const QString &text);

private:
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
    QMap<QString, QString> m_saveDatas;

    // First definition per ID of each kind.
    QHash<QString, TbxXmlMacroDef *> m_macroIndex;
    QHash<QString, TbxXmlEnumDef *> m_enumIndex;
    QHash<QString, TbxXmlStructDef *> m_structIndex;
    QHash<QString, TbxXmlRegGroupDef *> m_regGroupIndex;
};
