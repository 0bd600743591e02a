/*
 * Keeps one page as plain values and ordered lists, filled either from XML or through the setters.
 * TbxXmlInstance makes one from a function element with FromXmlElement, or one from a register
 * list's module with the setters, and writes table pages back with ToXmlElement. Contents name
 * definitions by ID, so the instance has to look them up.
 */
#pragma once

#include "TbxCoreExport.h"

#include <QString>
#include <utility>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// One register page of the table ("FUNCTION"): its contents, parameters, icons and exported structures.
class TBXCORE_EXPORT TbxXmlFunction
{
public:
    enum Kind : qint32 {
        KIND_REG_API_MPI = 0,
        KIND_EXTERNAL = 1,
        KIND_NONE = 2,
    };

    struct ExportStruct {
        QString name;
        QString comment;
        std::vector<QString> types;
    };

    TbxXmlFunction();
    virtual ~TbxXmlFunction();

    // On false, TbxXmlInstance joins GetID and GetLastError into its own message and deletes the
    // object.
    bool FromXmlElement(const tinyxml2::XMLElement *element);
    // A false result makes TbxXmlInstance drop the whole functions container and refuse the save.
    bool ToXmlElement(tinyxml2::XMLElement *parent);

    bool ObtainContents(const tinyxml2::XMLElement *element);
    bool ObtainParameters(const tinyxml2::XMLElement *element);
    bool ParseExportParams(const tinyxml2::XMLElement *element);
    void FillContents(tinyxml2::XMLElement *function);
    bool FillParameters(tinyxml2::XMLElement *function);
    void FillExportParams(tinyxml2::XMLElement *function);

    // Value of the first parameter with that key (case-sensitive); empty when none.
    QString QueryParameter(const QString &key) const;
    std::vector<ExportStruct> &GetExportStruts() { return m_exportStructs; }
    const std::vector<ExportStruct> &GetExportStruts() const { return m_exportStructs; }

    const std::vector<QString> &GetContents() const { return m_contents; }
    const std::vector<std::pair<QString, QString>> &GetParameters() const { return m_parameters; }
    const QString &GetID() const { return m_id; }
    qint32 GetType() const { return m_kind; }
    const QString &GetModule() const { return m_module; }
    qint32 GetImage() const { return m_image; }
    qint32 GetSelectedImage() const { return m_selectedImage; }
    const QString &GetLastError() const { return m_lastError; }

    void SetID(const QString &id) { m_id = id; }
    // Takes a plain number and does not check it against Kind.
    void SetType(qint32 kind) { m_kind = kind; }
    void SetModule(const QString &module) { m_module = module; }
    void SetImage(qint32 image) { m_image = image; }
    void SetSelectedImage(qint32 image) { m_selectedImage = image; }
    void AddContent(const QString &content) { m_contents.push_back(content); }
    // A repeated key is appended, not replaced; QueryParameter keeps answering with the earlier
    // value.
    void AddParameter(const QString &key, const QString &value) { m_parameters.emplace_back(key, value); }

private:
    // IDs that TbxXmlInstance::QueryDef resolves; an ID listed twice counts twice towards the
    // table's size.
    std::vector<QString> m_contents;
    std::vector<std::pair<QString, QString>> m_parameters;
    std::vector<ExportStruct> m_exportStructs;
    QString m_id;
    qint32 m_kind = KIND_NONE;
    QString m_module;
    qint32 m_image = 1;
    qint32 m_selectedImage = 1;
    QString m_lastError;
};
