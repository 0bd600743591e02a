#pragma once

#include "paramviews/TbxScrollParamView.h"

#include <QString>

#include <memory>
#include <vector>

class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxCurveSet;
class TbxRegItem;
class TbxRegPage;

// What tells the views of the single-curve family apart: how many curves, which page parameters
// name each curve's item, models and title, how points follow, the panels' mode and layout.
struct TbxSingleCurveFamily
{
    QString objectName;
    TbxScrollFormNames form;
    // A count read from "Curve_num" within [minCurves, maxCurves]; else maxCurves curves.
    bool countFromPage = false;
    int minCurves = 1;
    int maxCurves = 1;
    // Page parameter keys by curve index (at least maxCurves entries each).
    const QString *itemKeys = nullptr;
    const QString *coordinateKeys = nullptr;
    const QString *curveModelKeys = nullptr;
    const QString *titleKeys = nullptr;
    // One model object for all curves instead of one per curve.
    bool sharedCoordinateModel = false;
    bool sharedCurveModel = false;
    // The curve model is parsed once, before the curves.
    bool curveModelFirst = false;
    int interpolation = 2;
    QString panelMode;
    // Items are bound to the view as a window; with resolveItemsFirst all before any curve.
    bool bindItems = false;
    bool resolveItemsFirst = false;
    // Panel i spans this many grid columns of row i.
    int panelColumns = 1;
};

// One chart with its curve set panel per register item, stacked in a scroll area. The panels
// write, import, export and follow the items; the view only builds them from the page.
class TbxSingleCurveView : public TbxScrollParamView
{
    Q_OBJECT

public:
    TbxSingleCurveView(const TbxSingleCurveFamily &family, QWidget *parent);
    ~TbxSingleCurveView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override {}

    int GetCurveCount() const { return m_count; }
    TbxRegItem *GetItem(int curve) const;
    TbxCurveSet *GetPanel(int curve) const;
    TbxCurveCtrl *GetChart(int curve) const;
    TbxCurve *GetCurve(int curve) const;

private:
    Q_DISABLE_COPY(TbxSingleCurveView)

    bool ReadCount();
    bool ResolveItem(int curve);
    bool BuildCurve(int curve);
    void PlacePanels();
    TbxCoordinateModel &CoordinateModel(int curve);
    TbxCurveModel &CurveModel(int curve);

    const TbxSingleCurveFamily &m_family;
    TbxRegPage *m_page = nullptr;
    int m_count = 1;
    std::vector<TbxRegItem *> m_items;
    std::vector<TbxRegItem *> m_boundItems;
    std::vector<TbxCurveSet *> m_panels;
    std::vector<TbxCurveCtrl *> m_charts;
    std::vector<std::unique_ptr<TbxCurve>> m_curves;
    std::vector<std::unique_ptr<TbxCoordinateModel>> m_coordinates;
    std::vector<std::unique_ptr<TbxCurveModel>> m_curveModels;
};
