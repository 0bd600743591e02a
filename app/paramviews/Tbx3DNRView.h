#pragma once

#include "paramviews/Tbx3DNRDataText.h"
#include "paramviews/TbxScrollParamView.h"

#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxCurveSet;
class TbxRegItem;
class TbxRegPage;

// The 3DNR curves: N panels of L lines over the items of the 3DNR data page, the manual set
// and one set per ISO level, chosen by the "Curve Type:" selector; "Import All" and
// "Export All" read and write every set as one data text.
class Tbx3DNRView : public TbxScrollParamView
{
    Q_OBJECT

public:
    static constexpr int ROWS = 17;
    static constexpr int ISO_LEVELS = ROWS - 1;

    explicit Tbx3DNRView(QWidget *parent = nullptr);
    ~Tbx3DNRView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    TbxRegPage *GetDataPage() const { return m_dataPage; }
    int GetPanelCount() const { return m_panelCount; }
    int GetLinesPerPanel() const { return m_lineCount; }
    const std::vector<std::vector<TbxRegItem *>> &GetItemTable() const { return m_items; }
    const std::vector<QString> &GetSetNames() const { return m_setNames; }
    TbxCurveSet *GetPanel(int panel) const;
    TbxCurveCtrl *GetChart(int panel) const;
    QComboBox *GetCurveType() const { return m_comCurveType; }
    const Tbx3DNRDataText &GetDataText() const { return m_text; }

    // The export's text of every selector entry.
    QString FormatTable(int type) const;

public slots:
    void OnCbnSelchangeComboCurveType(int cur);
    void OnDataItemChanged(TbxRegItem *item);
    void OnBnClickedButtonCurveImport();
    void OnBnClickedButtonCurveExport();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Q_DISABLE_COPY(Tbx3DNRView)

    void BuildForm();
    bool Fail(const QString &name);
    bool BindLevelItems();
    QString BuildItemTable();
    void ReadModels();
    bool ParseCurveName(const QString &value, QString &title, int &model) const;
    bool CreateCurves();
    void PlaceCurveSets();
    void RefreshCurveTypes(bool first);
    void BindRow(int row);
    bool BuildTextLabels();
    QStringList SelectorTexts() const;
    // Reads the file into its header lines and data text; false after a message.
    bool ReadDataFile(const QString &path, QString &data, QStringList &headers) const;
    // The numbers of the data text; false when the import stops.
    bool ParseDataFile(const QString &path, const QString &data, const QStringList &headers, QStringList &numbers);
    void SetItemFromTokens(int row, int item, qint64 offset, const QStringList &numbers) const;
    qint64 RowValueCount(int row) const;

    QPushButton *m_btnImportAll = nullptr;
    QPushButton *m_btnExportAll = nullptr;
    QLabel *m_label = nullptr;
    QComboBox *m_comCurveType = nullptr;

    TbxRegPage *m_page = nullptr;
    TbxRegPage *m_dataPage = nullptr;
    TbxRegItem *m_countItem = nullptr;
    TbxRegItem *m_isoItem = nullptr;
    int m_platform = 0;
    int m_panelCount = 0;
    int m_lineCount = 2;
    std::vector<std::vector<TbxRegItem *>> m_items;
    std::vector<QString> m_setNames;
    std::vector<std::unique_ptr<TbxCoordinateModel>> m_coordinates;
    std::vector<std::unique_ptr<TbxCurveModel>> m_curveModels;
    std::vector<bool> m_coordinatesParsed;
    std::vector<bool> m_curveModelsParsed;
    std::vector<TbxCurveCtrl *> m_charts;
    std::vector<std::vector<std::unique_ptr<TbxCurve>>> m_curves;
    std::vector<TbxCurveSet *> m_panels;
    std::vector<int> m_panelModels;
    Tbx3DNRDataText m_text;
};
