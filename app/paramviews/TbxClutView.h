#pragma once

#include "curves/TbxSpecialView.h"
#include "paramviews/TbxClutTable.h"
#include "paramviews/TbxFrameCapture.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextFile;
class QTextStream;
class TbxCLutHsvView;
class TbxDoubleSpinBox;
class TbxRegGroup;
class TbxRegItem;
class TbxRegPage;
class TbxSpinBox;
class TunerInputViewer;

// The colour LUT view: the user edits an HSV table (eight colour zones pulling the table
// around an original colour towards a target, drags on the HSV map, typed hue and saturation
// offsets, HSV files) from which the view computes the CLUT, writes it into the CLUT
// register item and exports or imports it as text. Zone colours are typed as RGB or HSV or
// sampled from a frame captured on the board; the RGB values it shows are encoded through
// the board's gamma curve.
class TbxClutView : public TbxSpecialView
{
    Q_OBJECT

public:
    static constexpr int GAMMA_SIZE = 1025;
    // The largest CLUT or HSV text an import reads.
    static constexpr qint64 MAX_IMPORT_BYTES = 64 * 1024 * 1024;
    static constexpr int HUE_COUNT = 24;
    static constexpr int DELTA_PLANE = 4;
    static constexpr int DELTA_ROWS = 24;
    static constexpr int DELTA_COLUMNS = 12;
    static constexpr int TABLE_PANEL_SIDE = 790;

    explicit TbxClutView(QWidget *parent = nullptr);
    ~TbxClutView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void SetTabIndex(int index) override;
    void InitConnections() override;
    void ScrollTo(int horizontal, int vertical) override;
    bool eventFilter(QObject *object, QEvent *event) override;

    // The board's gamma curve through the gamma item; false (the curves unchanged) without a
    // link, group or item, or for a curve that does not end above 0.
    bool ReloadGamma();
    void StoreZone(int zone);
    void UpdateHsvFromRgb(bool target);
    void UpdateRgbFromHsv(bool target);
    void UpdateColorSwatches();
    void SetZoneIcon(int zone, const QColor &colour);
    void RefreshDeltaTables();

    void ComputeClutTable();
    void ComputeClutTable17();
    bool WriteClutText(const QString &path, QString &error);
    void ApplyClutOnline();

    // An 8-bit value of a linear one through the gamma curve, and back.
    int Encode(double linear) const;
    double Decode(double value) const;

    TbxCLutHsvView *GetHsvMap() const { return m_hsv; }
    TbxRegItem *GetClutItem() const { return m_clutItem; }
    const QString &GetVersion() const { return m_version; }
    const TbxClutTable &GetTables() const { return m_tables; }
    TbxClutTable &GetTables() { return m_tables; }
    const std::array<double, GAMMA_SIZE + 1> &GetGamma() const { return m_gamma; }
    const std::array<double, GAMMA_SIZE + 1> &GetInverseGamma() const { return m_inverseGamma; }
    TbxFrameCapture *GetCapture() const { return m_capture.get(); }
    const QImage *GetCapturedPicture() const { return m_captured.get(); }

public slots:
    void OnCapYuvStart();
    void OnResetAllSelect();
    void OnImportHsvFile();
    void OnExportHsvFile();
    void OnImportClutFile();
    void OnExportClutFile();
    void OnReloadGamma();
    void OnSrcSelChanged();
    void OnApplyToBoard();
    void OnApplySingleToBoard();
    void OnZoneSelect(int zone);
    void OnUseSets();
    void OnResetOneSet();
    void OnReSetHSV();
    void OnPtSelect(double h, double s, double v);
    void OnPtMoving(double h, double s, double v);
    void OnValueChangedOR();
    void OnValueChangedOG();
    void OnValueChangedOB();
    void OnValueChangedTR();
    void OnValueChangedTG();
    void OnValueChangedTB();
    void OnValueChangedOH();
    void OnValueChangedOS();
    void OnValueChangedOV();
    void OnValueChangedTH();
    void OnValueChangedTS();
    void OnValueChangedTV();
    void OnUseSingle(int state);
    void OnSingleValueaHChnged();
    void OnSingleValueaSChnged();
    void OnSingleValueaVdeltaChnged();
    void OnValueChanged();
    void OnShowTable();
    void OnDelHueEdit();
    void OnDelSatEdit();

private:
    Q_DISABLE_COPY(TbxClutView)

    void BuildForm();
    QWidget *BuildZoneControls();
    QWidget *BuildSingleControls();
    QWidget *BuildTablePanel();
    void ConnectControls();
    void SetControlRanges();
    void ResetZones();
    void InitPicture();
    void BuildDeltaTables();
    void RgbSlot(bool target);
    void HsvSlot(bool target);
    void SingleValueSlot();
    void DeltaEdit(QLineEdit *editor, bool hue);
    static QColor ZoneColour(const std::array<double, 3> &rgb);
    int CurrentZone() const;

    // The capture's steps of this view.
    void InitCapture();
    void EnableGroups(bool enabled);
    bool LoadCapturedPicture(TbxYUVData::YUVHead &head, OrbBuffer<uchar> &luma, OrbBuffer<uchar> &chroma);
    void ShowCaptureFailure(const QString &text);

    // Files.
    // Opens the chosen file (path) for reading; false after a message naming the file.
    bool OpenTextFileForImport(const QString &suffix, const QString &filter, QTextFile &file, QString &path);
    static QString DefaultFileName(const QString &word);
    void WriteZoneLines(QTextStream &out) const;
    void WriteHsvLut(QTextStream &out) const;
    // The zone lines of a file: the zones as the lines leave them, and the zones in the order
    // of their lines. The view takes them only once the whole file is accepted.
    struct ZoneLines
    {
        std::array<TbxClutZone, TbxClutZone::ZONES> zones;
        std::vector<int> order;
    };
    bool ReadZoneLines(QTextFile &file, ZoneLines &read);
    bool ReadHsvLut(QTextFile &file);
    bool ReadZoneLine(const QString &line, int &unnumbered, ZoneLines &read) const;
    void TakeZones(const ZoneLines &read);

    // Form.
    TbxCLutHsvView *m_hsv = nullptr;
    TunerInputViewer *m_srcRgb = nullptr;
    QGroupBox *m_groupCtrl = nullptr;
    QGroupBox *m_groupSets = nullptr;
    QGroupBox *m_groupSingle = nullptr;
    TbxSpinBox *m_rgbEdits[2][3] = {};       // [original, target][R, G, B]
    TbxDoubleSpinBox *m_hsvEdits[2][3] = {}; // [original, target][H, S, V]
    TbxSpinBox *m_expEdits[3] = {};          // hue, saturation, brightness expansion
    TbxDoubleSpinBox *m_singleEdits[3] = {}; // edTHS, edTSS, edTVS
    QLabel *m_pointLabels[3] = {};           // lbOH, lbOS, lbOV
    QLabel *m_colorOri = nullptr;
    QLabel *m_colorTar = nullptr;
    QComboBox *m_cbZone = nullptr;
    QCheckBox *m_cbSingle = nullptr;
    QPushButton *m_btnShowTable = nullptr;
    QWidget *m_widTable = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QTableWidget *m_tableDelH = nullptr;
    QTableWidget *m_tableDelS = nullptr;

    QStringList m_zoneNames;
    bool m_updating = false;
    std::unique_ptr<QImage> m_picture;
    std::unique_ptr<QImage> m_captured;
    std::unique_ptr<TbxFrameCapture> m_capture;
    TbxYUVData::YUVHead m_head{};
    TbxClutTable m_tables;
    std::array<double, GAMMA_SIZE + 1> m_gamma{};
    std::array<double, GAMMA_SIZE + 1> m_inverseGamma{};

    // Bindings.
    TbxRegPage *m_page = nullptr;
    TbxRegGroup *m_gammaGroup = nullptr;
    QString m_gammaItemName;
    TbxRegItem *m_clutItem = nullptr;
    QString m_version;
};
