#pragma once

#include "ngview/TbxRegParaNG.h"

#include <QString>

#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

class TbxRegGroup;
class TbxRegPage;
class TbxRegUIModelPageNG;
struct TbxRegControlNG;

// The layout of one layout-driven register page, read from the page's layout XML file: the
// grid definitions, the cells, the data-set models and the parameter blocks of the struct
// initialiser export. Created for a page, loaded once, then owned by the page's view.
class TbxRegPageLayoutNG
{
public:
    explicit TbxRegPageLayoutNG(TbxRegPage *page);
    ~TbxRegPageLayoutNG();

    TbxRegPageLayoutNG(const TbxRegPageLayoutNG &) = delete;
    TbxRegPageLayoutNG &operator=(const TbxRegPageLayoutNG &) = delete;

    // Reads "<template folder>/3DNR/<xml_file_name>", the template folder coming from the
    // current tool (TbxNgLayoutHost). On false errorText names the reason.
    bool LoadLayout();
    // The same with the template folder given.
    bool LoadLayout(const QString &templateFolder);
    // The path of the layout file below a template folder.
    QString LayoutPath(const QString &templateFolder) const;

    int GetModelCount() const;
    TbxRegUIModelPageNG *GetModel(int index) const;
    TbxRegUIModelPageNG *GetOtherModel(const TbxRegUIModelPageNG *model) const;
    TbxRegUIModelPageNG *FindModel(const QString &id) const;
    int GetControlCount() const;
    TbxRegControlNG *GetControl(int index) const;

    QString QueryParameter(const QString &name) const;
    TbxRegGroup *GetGroup(const QString &id) const;

    // C initialiser text of the "Export All" header: models with parameter blocks.
    bool HasExportStruct() const;
    QString Struct2Str() const;

    QString rowDef;
    QString colDef;
    QString errorText;
    std::vector<TbxRegControlNG *> controls;
    std::vector<TbxRegUIModelPageNG *> models;
    std::vector<TbxRegParaNG> paras;
    QString structName;
    TbxRegPage *page = nullptr;

private:
    // The models, cells and parameters of a parsed layout; false with errorText saying why.
    bool ReadDocument(const tinyxml2::XMLDocument &document);
    bool ReadControl(const tinyxml2::XMLElement &element, int number, TbxRegControlNG &cell);
    bool ReadParas(const tinyxml2::XMLElement &element);
    QString ModelText(const TbxRegUIModelPageNG &model) const;
};
