#pragma once

#include "TbxCoreExport.h"
#include "model/TbxSavedValueCheck.h"
#include "model/TbxSupportUiType.h"
#include "xml/TbxCommTypes.h"
#include "xml/TbxXmlInstance.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class TbxItemIndex;
class TbxRegGroup;
class TbxRegItem;
class TbxRegLink;
class TbxRegPage;
class TbxXmlDef;
class TbxXmlFunction;
class TbxXmlMacroDef;
class TbxXmlRegGroupDef;

// The process-wide owner of the loaded Tbx table: the document, the pages built from its
// functions and the run-time links built from its link records.
class TBXCORE_EXPORT TbxDebugManager
{
public:
    static TbxDebugManager instance;
    static TbxDebugManager *getInstance() { return &instance; }

    // Deepest chain of links one change may run (a link met again in its own chain is skipped).
    static constexpr int MAX_LINK_DEPTH = 32;
    // Longest wait of a table close for the board link to go idle. Past it the close goes on:
    // the requests in flight carry their own copy of the table's names and the proxy forgets
    // the groups and items they were for, so nothing of the closed table is read.
    static constexpr int CLOSE_WAIT_MS = 5000;

    TbxDebugManager();
    virtual ~TbxDebugManager();
    TbxDebugManager(const TbxDebugManager &) = delete;
    TbxDebugManager &operator=(const TbxDebugManager &) = delete;

    // Public data read and written directly by the main program.
    std::vector<TbxRegPage *> pages;
    QString lastError;
    QString connectionText;

    // Opens a table (flags with LOAD_DEFINITIONS) in place of the open one, applies a file's saved
    // values to the open table (flags LOAD_SAVE_DATAS alone), or imports a register list into the
    // open table. A file that cannot be read whole changes nothing; a new table replaces the open
    // one only once all its pages and links are built.
    bool LoadFromFile(const QString &path, quint64 flags, TbxComm::XmlTypeE kind);
    // Takes over a document already read with flags (TbxXmlInstance::LOAD_*) and builds its pages
    // and links as LoadFromFile does; only once they are all built does it replace the open
    // table. False with lastError set, the open table left as it was.
    bool AdoptDocument(std::unique_ptr<TbxXmlInstance> document, quint64 flags, TbxComm::XmlTypeE kind);
    bool SaveToFile(const QString &path, TbxComm::XmlTypeE kind);
    bool LoadLegacy(const QString &path);
    // Every GROUP element of root must fit its group (two hexadecimal digits a byte, its
    // enumerations' values among their items) before any group takes its bytes; file names the
    // file in the message of one that does not. Values limited into an item's range are noted.
    bool CheckGroups(const tinyxml2::XMLElement *root, const QString &file = QString());
    bool LoadSaveDatas(const QString &path);
    bool LoadSaveDataElement(const tinyxml2::XMLElement *root);
    // Destroys pages, links and document, and whatever ClearRegList detached.
    void Reset();
    void ClearRegList();
    void ReadAll();
    void WriteAll();
    bool TriggerLinks(TbxRegItem &item);
    bool IsPublisher(TbxRegItem &item) const;
    void CancelSelectAll();

    bool QueryActiveInstance() const { return m_document != nullptr; }
    TbxXmlInstance *GetDocument() const { return m_document.get(); }
    const std::vector<TbxRegLink *> &GetLinks() const { return m_links; }

    TbxRegPage *QueryPage(const QString &pageId) const;
    TbxRegPage *QueryRegPage(const QString &pageId) const;
    bool IsRegPageImport() const;
    TbxRegGroup *QueryGroup(const QString &groupId) const;
    TbxRegGroup *QueryGroup(const QString &pageId, const QString &groupId) const;
    TbxRegItem *QueryItem(const QString &pageId, const QString &groupId, const QString &itemName) const;
    TbxRegItem *QueryItem(const QString &path) const;
    TbxXmlDef *QueryDef(const QString &id) const;
    TbxXmlMacroDef *QueryMacroDef(const QString &id) const;
    QString QuerySaveData(const QString &path) const;

    // Device information of the loaded table; empty texts and 0 while no table is loaded.
    // The communicator gets its own copy whenever a table opens or closes.
    qint32 GetDevicePlatform() const;
    QString GetDeviceFullName() const;
    QString GetDeviceCodeName() const;
    QString GetSDKVersion() const;
    QString GetCommProtocol() const;
    const std::vector<TbxXmlInstance::RouteInfo> *GetRoutes() const;
    const std::vector<TbxXmlInstance::ParamInfo> *GetParameters() const;
    qint32 GetDefaultRouteIndex() const;

    bool IsSupport(TbxComm::TbxSupportUiTypeE type) const;
    bool IsPlugInSupport(const QString &pluginName) const;
    QString GetDialogTitle(const QString &title) const;

protected:
    std::unique_ptr<TbxXmlInstance> m_document;
    std::vector<TbxRegLink *> m_links;

private:
    // A table's document with the pages, links and item index built from it.
    struct BuiltTable;
    // Exchanges the open table's document, pages, links and item index with table's.
    void SwapTable(BuiltTable &table);
    // A register list's modules added to the open document and pages built for it; a list that
    // cannot be read changes nothing.
    bool ImportRegList(const QString &path, quint64 flags);
    // A flags 4 load into the open table; a failure changes nothing.
    bool ReloadSaveDatas(const QString &path, TbxComm::XmlTypeE kind);
    // Builds a link for every record, appended to links; false (with its error) at the first
    // record that does not fit the table, leaving the links built before it in links.
    bool BuildLinks(const std::vector<TbxXmlLink *> &records, std::vector<TbxRegLink *> &links);
    void DeleteLinks();
    // Builds the pages (LOAD_DEFINITIONS), links and saved values of the document just read.
    bool BuildFromDocument(quint64 flags, TbxComm::XmlTypeE kind);
    // Before the document or pages change: waits (bounded) for the board link to go idle and
    // forgets the register proxy's pending groups and items, so that no late reply reaches them.
    void DetachFromBoard();
    // Hands the loaded table's names and platform (empty without a table) to the communicator.
    void PublishIdentity();
    void RunLinks(TbxRegItem &item);
    // LoadSaveDataElement: every element is read before a value changes, so that a file that
    // fails changes nothing; a value that is no number of its item sets valueError.
    bool ApplySaveDataElement(const tinyxml2::XMLElement *root, const QString &file, QString &valueError);
    // The bytes of a legacy group image: two hexadecimal digits a byte of the group; false with
    // fault saying why the text does not fit, or with lastError when no buffer can be had.
    bool DecodeGroupImage(const TbxRegGroup &group, const QString &text, std::vector<unsigned char> &bytes,
                          QString &fault);
    // Every item's values in a group image must be its enumeration's items (else false with the
    // last error naming place and item); notes gets a line for each item the image's values are
    // limited into the range of.
    bool CheckGroupImage(const TbxRegGroup &group, const std::vector<unsigned char> &bytes,
                         const TbxSavedValueCheck::Place &place, QStringList &notes);
    // Every saved value of document that names an item of the pages must fit it (count,
    // numbers, enumeration items); false with the last error naming file, line and path at the
    // first that does not. notes gets a line for each value to be limited into its range.
    bool CheckSaveDatas(const TbxXmlInstance &document, QStringList &notes);
    // Applies the document's saved values to every page, limits the items with a range
    // dependency into it, and logs notes and what that limited.
    void ApplySaveDatas(const QStringList &notes);
    // Limits element 0 of an item with a range dependency into it, with a note naming place.
    void LimitToRangeDependency(TbxRegItem &item, const TbxSavedValueCheck::Place &place);

    // Detached by ClearRegList; kept until Reset, since views may still point at them.
    std::vector<std::unique_ptr<TbxXmlFunction>> m_detachedFunctions;
    std::vector<std::unique_ptr<TbxXmlRegGroupDef>> m_detachedRegGroupDefs;
    // Declared last so that detached pages go before the definitions they were built from.
    std::vector<std::unique_ptr<TbxRegPage>> m_detachedPages;
    // Items whose links are running, innermost last.
    std::vector<TbxRegItem *> m_firing;
    // Items by path, rebuilt whenever the pages change.
    std::unique_ptr<TbxItemIndex> m_itemIndex;
};
