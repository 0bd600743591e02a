#pragma once

#include "paramviews/TbxScrollParamView.h"

#include <QString>

#include <memory>
#include <vector>

class QPushButton;
class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxRegFieldView;
class TbxRegItem;
class TbxRegPage;

// A tone curve computed from register items: the items as field rows, the curve drawn in a
// linear chart and a log chart that only display, and two banks of the item values kept in
// memory. Subclasses read their items, compute the points and lay the rows out.
class TbxToneCurveView : public TbxScrollParamView
{
    Q_OBJECT

public:
    explicit TbxToneCurveView(QWidget *parent = nullptr);
    ~TbxToneCurveView() override;

    TbxCurveCtrl *GetChart(int k) const;
    TbxCurve *GetCurve(int k) const;
    const std::vector<TbxRegItem *> &GetItems() const { return m_items; }
    const std::vector<TbxRegFieldView *> &GetFieldRows() const { return m_fieldRows; }
    QPushButton *GetLoadButton(int bank) const { return m_loadButtons[bank == 0 ? 0 : 1]; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // What takes the keyboard focus on a left click.
    virtual QWidget *FocusTarget() { return this; }

    // Binds the view to the item and builds its field row.
    void AddItem(TbxRegItem *item);
    // Reads both models from the page parameters; false when either text does not parse.
    bool ReadModels(const QString &coordinateKey, const QString &curveModelKey);
    // Both display charts, titled by the page parameters the pattern names with k = 0 and 1.
    void BuildCharts(const QString &titleKeyPattern);
    // Point count both curves have (the smaller).
    int PointCount() const;
    void SetPoint(int k, int i, double x, double y);
    void RepaintCharts();

    // Bank b (0 or 1) takes element 0 of every item, truncated when wholeNumbers; its Load
    // button is enabled.
    void SaveBank(int bank, bool wholeNumbers);
    // Sets the items from bank b in order; when every item was set, the last one runs its links
    // and board write with auto-write and records the change.
    void LoadBank(int bank);
    void SetLoadButtons(QPushButton *first, QPushButton *second);

    TbxRegPage *m_page = nullptr;
    std::unique_ptr<TbxCoordinateModel> m_coordinates;
    std::unique_ptr<TbxCurveModel> m_curveModel;
    TbxCurveCtrl *m_charts[2] = {nullptr, nullptr};
    std::unique_ptr<TbxCurve> m_curves[2];

private:
    Q_DISABLE_COPY(TbxToneCurveView)

    std::vector<TbxRegItem *> m_items;
    std::vector<TbxRegFieldView *> m_fieldRows;
    std::vector<double> m_banks[2];
    QPushButton *m_loadButtons[2] = {nullptr, nullptr};
};
