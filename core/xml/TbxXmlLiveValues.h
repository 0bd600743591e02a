#pragma once

#include "TbxCoreExport.h"
#include "xml/TbxCommTypes.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

// What saving a table needs of the live register model, handed to the document by the one
// who owns the model: the saved values of every item and the rows of a register list.
class TBXCORE_EXPORT TbxXmlLiveValues
{
public:
    // One register of a written register list.
    struct Register {
        QString name;
        QString displayName;
        double value = 0.0; // the first value
        qint32 addressType = 0;
        int radix = 0;
        TbxComm::TbxDataTypeE type = TbxComm::TBX_TYPE_NONE;
        quint32 address = 0;
        quint32 lsb = 0;
        quint32 msb = 0;
        QString range;
        quint64 access = 0;
        QString comment;
    };
    struct Group {
        QString name; // the group ID without its page's ID in front
        std::vector<Register> registers;
    };
    struct Module {
        QString name; // the page ID
        std::vector<Group> groups;
    };

    using SaveDataSink = std::function<void(const QString &path, const QString &valueText)>;

    virtual ~TbxXmlLiveValues();

    // Every saved value ("group.item" and its value text), in page, group and item order.
    virtual void ForEachSaveData(const SaveDataSink &sink) const = 0;
    // The register pages as register-list modules, in page order.
    virtual std::vector<Module> RegisterModules() const = 0;
};
