#pragma once

#include "paramviews/TbxManualIsoText.h"
#include "paramviews/TbxScrollParamView.h"

#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxCurveSet;
class TbxRegItem;
class TbxRegPage;

// One curve of a manual-plus-ISO view: its page parameters, form names and panel.
struct TbxManualIsoCurveSpec
{
    // Used in export file names.
    QString keyName;
    // Page parameters naming the manual and the ISO item.
    QString manualKey;
    QString isoKey;
    QString coordinateKey;
    // Names of the selector row, its layout, its label and its selector.
    QString rowName;
    QString layoutName;
    QString labelName;
    QString selectorName;
    QString panelMode;
    // Gain list of the panel: count 0 for none.
    int gainCount = 0;
    int gainIndex = 0;
    int gainBase = 0;

    // A curve from its key name, item parameters, coordinate key and form names.
    static TbxManualIsoCurveSpec Make(const QString &keyName, const QString &manualKey, const QString &isoKey,
                                      const QString &coordinateKey, const char *rowName, const char *layoutName,
                                      const char *labelName, const char *selectorName, const QString &panelMode);
    TbxManualIsoCurveSpec &WithGains(int count, int index, int base);
};

// What a manual-plus-ISO view is made of.
struct TbxManualIsoViewSpec
{
    QString objectName;
    TbxScrollFormNames form;
    std::vector<TbxManualIsoCurveSpec> curves;
    QString curveModelKey;
    // "%1": the curve's index.
    QString titleKeyFormat;
    QString selectorLabel = QStringLiteral("Data item :");
    // The page parameter that switches the ISO item of switchedCurve in; without it that curve
    // shows and edits only its manual item and its selector row is hidden.
    QString switchKey;
    int switchedCurve = -1;
    // The switch is read as a decimal integer (a text that is none reads as 0).
    bool switchAsInteger = false;
    // Without the switch the switched curve's selector row is hidden.
    bool switchHidesRow = true;
    // The page parameter with the number of curves used (1 to the number of curves), the first
    // ones; empty: all. Without a valid count the page is refused.
    QString countKey;
    // Grid row of the first selector row; rows above it are the view's own.
    int firstRow = 0;
    // Selector entries of the ISO levels: the prefix and the ISO value ("ISO100").
    QString isoEntryPrefix = QStringLiteral("ISO");
    // Blanks of the proposed export file name become "_".
    bool underscoreFileName = false;
    int interpolation = 2;
    int keyLevels = 4;
    TbxManualIsoTextRules text;
};

// Curves whose values live in a manual item (one value per point) and an ISO item (sixteen
// values per point, one per ISO level). A selector above each curve chooses the manual set or
// an ISO level; the panels hand edits, reset, import and export to the view, which writes the
// chosen item. Undo records of the shown items are applied by the view.
class TbxManualIsoCurveView : public TbxScrollParamView
{
    Q_OBJECT

public:
    static constexpr int ISO_LEVELS = TbxManualIsoText::ISO_LEVELS;

    TbxManualIsoCurveView(const TbxManualIsoViewSpec &spec, QWidget *parent);
    ~TbxManualIsoCurveView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    // The curves in use: all before binding, then those the page asks for.
    int GetCurveCount() const { return m_used; }
    bool IsSwitchOn() const { return m_switchOn; }
    // Whether curve k's ISO item takes part in reset, import and export.
    bool IsIsoIncluded(int k) const;
    TbxRegItem *GetManualItem(int k) const;
    TbxRegItem *GetIsoItem(int k) const;
    // The item selector k shows.
    TbxRegItem *GetShownItem(int k) const;
    TbxCurveSet *GetPanel(int k) const;
    TbxCurveCtrl *GetChart(int k) const;
    TbxCurve *GetCurve(int k) const;
    QComboBox *GetSelector(int k) const;
    QWidget *GetSelectorRow(int k) const;

    // Shows the values of row (0 manual, 1 to 16 an ISO level; -1 the selector's row) on curve k.
    void ShowItemValues(int k, int row);

public slots:
    void OnValueModify(bool autoWrite, TbxCurveSet &curveSets);
    void OnImport(TbxCurveSet &curveSets);
    void OnExport(TbxCurveSet &curveSets);
    void OnResetAll(TbxCurveSet &curveSets);
    void OnDataItemChanged(TbxRegItem *item);
    void OnModifyRecord(TbxRegItem &item, const double *value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // The selector slot of curve k: clamps and shows.
    void SelectRow(int k, int cur);

private:
    Q_DISABLE_COPY(TbxManualIsoCurveView)

    struct Curve
    {
        TbxRegItem *manual = nullptr;
        TbxRegItem *iso = nullptr;
        std::unique_ptr<TbxCoordinateModel> coordinates;
        std::unique_ptr<TbxCurve> curve;
        TbxCurveCtrl *chart = nullptr;
        TbxCurveSet *panel = nullptr;
        QWidget *row = nullptr;
        QComboBox *selector = nullptr;
    };

    void BuildForm();
    bool ReadCurveCount();
    bool BindItems();
    bool CreateCurves();
    void PlaceSelectors();
    int PanelIndex(const TbxCurveSet &panel) const;
    int SelectedRow(int k) const;
    void WriteShownItem(int k, bool autoWrite);

    const TbxManualIsoViewSpec &m_spec;
    TbxRegPage *m_page = nullptr;
    bool m_switchOn = false;
    int m_used = 0;
    std::unique_ptr<TbxCurveModel> m_curveModel;
    std::vector<Curve> m_curves;
    std::vector<TbxRegItem *> m_bound;
};
