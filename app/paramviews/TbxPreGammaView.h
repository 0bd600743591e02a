#pragma once

#include "paramviews/TbxScrollParamView.h"

#include <QString>

#include <memory>
#include <vector>

class QMouseEvent;
class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxCurveSet;
class TbxRegFieldView;
class TbxRegItem;
class TbxRegPage;

// The pre-gamma table: 257 nodes on a 20-bit input whose spacing depends on the chip, drawn
// on linear axes and on logarithmic axes (20 stops). The item is not bound to the panels: the
// view writes either curve's drags into it, keeps both curves in step with it, resets it to
// the identity and exports and imports it as text.
class TbxPreGammaView : public TbxScrollParamView
{
    Q_OBJECT

public:
    static constexpr int NODE_COUNT = 257;

    explicit TbxPreGammaView(QWidget *parent = nullptr);
    ~TbxPreGammaView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    // Row of the node positions for a chip (compared without case): 1 for "CHIP3"; 2 for
    // "CHIP7", "KV530" and "CHIP14"; 0 for any other.
    static int NodeRow(const QString &chip);
    // The NODE_COUNT input positions of a row, from 0 to 2^20.
    static const std::vector<qint32> &NodePositions(int row);
    // 1 + log2(t) / 20 for |t| above 1e-9 (else t), never below 0; and its inverse.
    static double LogScale(double t);
    static double InverseLogScale(double u);
    // The export text of the item's values: Float (value / max), DEC or HEX.
    static QString FormatText(const std::vector<double> &values, double max, int saveType);

    TbxRegItem *GetItem() const { return m_item; }
    TbxCurveSet *GetPanel(int k) const;
    TbxCurveCtrl *GetChart(int k) const;
    TbxCurve *GetCurve(int k) const;
    TbxRegFieldView *GetEnableRow() const { return m_enableRow; }
    TbxRegFieldView *GetTableRow() const { return m_tableRow; }

public slots:
    void OnValueModify(bool autoWrite, TbxCurveSet &set);
    void OnImport(TbxCurveSet &sets);
    void OnExport(TbxCurveSet &sets);
    void OnResetAll(TbxCurveSet &curSets);
    void OnDataItemChanged();
    void OnModifyRecord(TbxRegItem &item, const double *value);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Q_DISABLE_COPY(TbxPreGammaView)

    bool InitItems();
    void BuildCurve(int k);
    void PlaceControls();
    // 1 for the logarithmic panel, else 0.
    int CurveIndex(const TbxCurveSet &set) const;
    // The item's upper bound; 1 when it is 0.
    double Max() const;
    void Commit(bool autoWrite);
    bool WriteText(const QString &path, int saveType) const;

    TbxRegPage *m_page = nullptr;
    std::unique_ptr<TbxCoordinateModel> m_coordinates;
    std::unique_ptr<TbxCurveModel> m_curveModel;
    TbxCurveCtrl *m_charts[2] = {nullptr, nullptr};
    std::unique_ptr<TbxCurve> m_curves[2];
    TbxCurveSet *m_panels[2] = {nullptr, nullptr};
    TbxRegFieldView *m_enableRow = nullptr;
    TbxRegFieldView *m_tableRow = nullptr;
    TbxRegItem *m_item = nullptr;
};
