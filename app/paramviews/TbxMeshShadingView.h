#pragma once

#include "paramviews/TbxMeshShadingText.h"
#include "paramviews/TbxScrollParamView.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxCurveSet;
class TbxRegGroup;
class TbxRegItem;
class TbxRegPage;

// The mesh lens-shading editor. One radial gain profile, the curve of the control-point item
// on the page "Bin", generates the eight gain tables (R, Gr, Gb, B of two light sources): every
// grid point takes the control point at its integer distance from the centre block set by the
// offsets. The tables go out as a C header, the control points as text.
class TbxMeshShadingView : public TbxScrollParamView
{
    Q_OBJECT

public:
    static constexpr int MESH_SCALES = 8;

    explicit TbxMeshShadingView(QWidget *parent = nullptr);
    ~TbxMeshShadingView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    // The integer square root of the shading tables (an approximation: 1 gives 0, 35 gives 6).
    static quint32 IntSqrt(quint32 u);
    // Fills the gain tables from the control points; false, changing nothing, for an offset
    // outside the grid, a width or height that is no multiple of 4, or a grid the tables lack.
    bool GenerateMeshGains(quint16 offsetX, quint16 offsetY, quint16 width, quint16 height);
    // The largest distance from the centre block to a grid corner into the label; false when
    // an offset lies outside the grid.
    bool UpdateMaxDistance();
    bool SaveHeaderFile(const QString &path);
    bool SaveLutText(const QString &path, int saveType);
    // Reads and parses a control-point text chosen by the user.
    bool ParseImportValues(std::vector<double> &values);

    // The grid macros R ("ISP_LSC_GRID_ROW", along X) and C ("ISP_LSC_GRID_COL", along Y) and
    // the distance shift s.
    int GetGridRow() const;
    int GetGridCol() const;
    int GetAlgorithmOffset() const;
    // Bound of the Float text: the maximum of the first gain table (1 where it is 0).
    double GetScaleBound() const;

    TbxRegItem *GetGainItem(int index) const;
    TbxRegItem *GetCtrlPointItem() const { return m_ctrlItem; }
    TbxRegGroup *GetLutGroup() const { return m_lutGroup; }
    TbxCurveSet *GetPanel() const { return m_panel; }
    TbxCurveCtrl *GetChart() const { return m_chart; }
    TbxCurve *GetCurve() const { return m_curve.get(); }
    QLabel *GetDistanceLabel() const { return m_labelDistance; }
    QLineEdit *GetEdit(int index) const;
    QComboBox *GetScaleBox() const { return m_comScale; }

    enum Edit { EDIT_OFFSET_X = 0, EDIT_OFFSET_Y = 1, EDIT_WIDTH = 2, EDIT_HEIGHT = 3 };

public slots:
    void OnValueModify(bool autoWrite, TbxCurveSet &curveSets);
    void OnModifyRecord(TbxRegItem &item, const double *value);
    void OnDataItemChanged();
    void OnResetAll(TbxCurveSet &curSets);
    void OnSelchangeComboMeshScale(int cur);
    void OnEndEditOffSetX();
    void OnEndEditOffSetY();
    void OnEndEditResWidth();
    void OnEndEditResHeight();
    void OnImport(TbxCurveSet &sets);
    void OnExport(TbxCurveSet &sets);
    void OnClickedButtonSaveShadinglut();

private:
    Q_DISABLE_COPY(TbxMeshShadingView)

    void BuildForm();
    bool InitView();
    bool InitControls();
    void ClampOffsetEdit(Edit edit);
    // A finished edit: a whole number is clamped into minimum..maximum and taken; any other text
    // is refused with a warning naming the field, which shows its last number again.
    void ClampEditValue(Edit edit, int minimum, int maximum);
    void SetEditNumber(Edit edit, qint64 number);
    // The number of an edit's text, else the last number it took; 0 when it is no 16-bit number.
    quint16 EditValue(Edit edit) const;
    void RegenerateFromEdits();
    std::vector<double> CurveValues() const;
    // The chosen file's compact text and its path; false after a message naming the file.
    bool ReadImportText(QString &text, QString &path);

    const int m_platform;
    TbxRegPage *m_page = nullptr;
    std::unique_ptr<TbxCoordinateModel> m_coordinates;
    std::unique_ptr<TbxCurveModel> m_curveModel;
    std::unique_ptr<TbxCurve> m_curve;
    TbxCurveCtrl *m_chart = nullptr;
    TbxCurveSet *m_panel = nullptr;
    TbxRegGroup *m_lutGroup = nullptr;
    TbxRegItem *m_ctrlItem = nullptr;
    TbxRegItem *m_scaleItem = nullptr;
    std::array<TbxRegItem *, TbxMeshShadingText::TABLES> m_gains{};
    std::array<QLineEdit *, 4> m_edits{};
    std::array<qint64, 4> m_editNumbers{};
    QLabel *m_labelDistance = nullptr;
    QComboBox *m_comScale = nullptr;
    QPushButton *m_btnSave = nullptr;
};
