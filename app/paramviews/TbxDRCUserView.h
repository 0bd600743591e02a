#pragma once

#include "paramviews/TbxScrollParamView.h"

#include <memory>
#include <vector>

class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxCurveSet;
class TbxRegItem;
class TbxRegPage;

// The user-drawn DRC tone curve: one item holds a value per sample position, shown in a linear
// panel above a log panel; the view writes edits, resets, imports and exports the item.
class TbxDRCUserView : public TbxScrollParamView
{
    Q_OBJECT

public:
    explicit TbxDRCUserView(QWidget *parent = nullptr);
    ~TbxDRCUserView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    // The export text of the values for the save type; scale is the full scale of Float.
    static QString FormatText(const std::vector<double> &values, double scale, int saveType);

    TbxRegItem *GetItem() const { return m_item; }
    TbxCurveSet *GetPanel(int k) const;
    TbxCurveCtrl *GetChart(int k) const;
    TbxCurve *GetCurve(int k) const;

public slots:
    void OnValueModify(bool autoWrite, TbxCurveSet &curveSets);
    void OnImport(TbxCurveSet &sets);
    void OnExport(TbxCurveSet &sets);
    void OnResetAll(TbxCurveSet &curSets);
    void OnDataItemChanged();
    void OnModifyRecord(TbxRegItem &item, const double *value);
    // Panel 1's curve mode changed: both curves show the item in the new mode.
    void OnCurveModeChanged(int cur);

private:
    Q_DISABLE_COPY(TbxDRCUserView)

    bool InitCurves();
    void CreateCurveSet(int k);
    void CreateChart(int k);
    void CreateCurve(int k);
    void InitLayout();
    bool WriteText(const QString &path, int saveType) const;
    bool ParseText(std::vector<double> &values);

    int PanelIndex(const TbxCurveSet &panel) const;
    bool LogLog() const;
    // The item's maximum, or 1 when it is 0: the scale of the curves and of every write.
    double Scale() const;
    void Commit(bool autoWrite);

    TbxRegPage *m_page = nullptr;
    TbxRegItem *m_item = nullptr;
    std::unique_ptr<TbxCoordinateModel> m_coordinates;
    std::unique_ptr<TbxCurveModel> m_curveModel;
    TbxCurveSet *m_panels[2] = {nullptr, nullptr};
    TbxCurveCtrl *m_charts[2] = {nullptr, nullptr};
    std::unique_ptr<TbxCurve> m_curves[2];
};
