#pragma once

#include "model/Tbx3AAwbGraphData.h"
#include "model/Tbx3AKeys.h"
#include "model/Tbx3AZoneInfo.h"

#include <QPoint>
#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

class QIODevice;
class TbxRegGroup;
class TbxRegItem;

namespace TUNEBENCH {

// The 3A statistics of the loaded table: binds the register groups and items that carry them and
// computes every number a view shows from the items' current values (it keeps no copy), holds the
// zone descriptor of every display mode, rebuilds the AWB graph data after each capture and writes
// white-balance results into register items. GUI thread only.
class Tbx3AStatModel
{
public:
    Tbx3AStatModel();
    ~Tbx3AStatModel();
    Tbx3AStatModel(const Tbx3AStatModel &) = delete;
    Tbx3AStatModel &operator=(const Tbx3AStatModel &) = delete;

    void SetKeyStyle(int style) { m_keyStyle = style; }
    int GetKeyStyle() const { return m_keyStyle; }

    // Binding and descriptors. False when a required group or item is missing; BindError() then
    // names it.
    bool Bind();
    QString BindError() const { return m_bindError; }
    // What the analyser says of a group that the loaded table lacks.
    static QString MissingGroupText(const char *page, const QString &id);
    void LoadDimensions();
    void BindGridItems();
    void BindDetailItems();
    void InitZoneInfos();

    Tbx3AZoneInfo &AeInfo() { return m_zones[BaseParam::TBX_3A_AE]; }
    Tbx3AZoneInfo &AfInfo() { return m_zones[BaseParam::TBX_3A_AF]; }
    Tbx3AZoneInfo &AwbInfo() { return m_zones[BaseParam::TBX_3A_AWB]; }
    Tbx3AZoneInfo &DetailAeInfo() { return m_zones[BaseParam::TBX_3A_DETAIL_AE]; }
    Tbx3AZoneInfo &DetailAwbInfo() { return m_zones[BaseParam::TBX_3A_DETAIL_AWB]; }
    std::vector<QPoint> &CurvePoints() { return m_curve; }
    Tbx3AAwbGraphData &AwbGraphData() { return *m_graph; }
    const std::vector<std::unique_ptr<Tbx3AHistInfo>> &Histograms() const { return m_histograms; }

    TbxRegGroup *StatGroup() const { return m_statGroup; }
    TbxRegGroup *WbAttrGroup() const { return m_wbAttrGroup; }
    TbxRegGroup *MwbAttrGroup() const { return m_mwbAttrGroup; }
    TbxRegGroup *AwbAttrGroup() const { return m_awbAttrGroup; }
    TbxRegGroup *AwbAttrExGroup() const { return m_awbAttrExGroup; }
    TbxRegGroup *WbInfoGroup() const { return m_wbInfoGroup; }
    TbxRegGroup *AfterDrcGroup() const { return m_afterDrcGroup; }

    void SetImageSource(int source) { m_imageSource = source; }
    int GetImageSource() const { return m_imageSource; }

    bool IsDetailAeEnabled() const;
    bool IsDetailAwbEnabled() const;

    // Statistics.
    int GetAeGlobalAvg(int channel);
    int GetAeZoneAvg(int row, int column, int channel);
    void GetAeZoneKeys(QString &fe, QString &be, QString &beAfterDrc, QString &mg);
    int AeFeZoneIndex(int row, int column, int channel);
    int AeBeZoneIndex(int row, int column, int channel);
    qint64 GetAfZoneMetric(int row, int column, int metric);
    qint64 GetAfSelectedMetric(int row, int column);
    qint64 GetDetailAeZoneAvg(int row, int column, int channel);
    qint64 GetDetailAwbZoneValue(int row, int column, int channel);
    qint64 DetailAwbZoneValueAt(int row, int column, int channel);
    qint64 GetAwbGlobal(int channel);
    int AwbZoneIndex(int row, int column, int bin);
    qint64 GetAwbZoneValue(int row, int column, int channel);
    void GetAwbGridSize(int &rows, int &columns);
    void ScaleDetailGrid(int &rows, int &columns);
    void GetGridPos(int kind, int axis, int index, int &value);
    void GetGlobalWbGains(quint16 &x, quint16 &y);
    void GetAwbZoneGains(int row, int column, int bin, quint16 &x, quint16 &y);
    void GetWbInfoGains(quint16 &x, quint16 &y);

    // White-balance writes (register item values only; the callers write the groups).
    bool ApplyZoneToManualWb(int row, int column);
    void SetLightSourceFromZone(int row, int column, int index, bool add, int radius);
    // White R gain, white B gain, status and radius of light source index (each possibly null).
    void QueryLightSourceItems(int index, TbxRegItem *items[4]);
    void GetLightSource(int index, int &whiteRGain, int &whiteBGain, int &status, int &radius);
    void SetLightSource(int index, int whiteRGain, int whiteBGain, int status, int radius);

    // AWB graph data, rebuilt after every capture.
    bool UpdateAwbGraph();
    bool UpdateCurve();
    bool UpdateWhiteZone();
    void CalcWhiteZoneLimits(const int p[6], int &xMin, int &yMax, int &xMax, int &yMin);
    bool UpdateCurveBand();
    void CalcCurveBand(float p0, float p1, float p2, double shift);
    bool LoadExtraLightSources();

    // Statistics texts written into an open device. Each returns false when it found none of the
    // items it writes (nothing or only titles were written).
    bool ExportAe(QIODevice *device);
    bool ExportAf(QIODevice *device);
    bool ExportAwb(QIODevice *device);
    bool ExportDetailAe(QIODevice *device);
    bool ExportDetailAwb(QIODevice *device);
    bool WriteAeStat(bool stitched, QIODevice *device);
    bool WriteAeStitchStat(bool stitched, QIODevice *device);
    bool WriteAeGlobalAvg(bool stitched, QIODevice *device);
    bool WriteAeZoneAvg(bool stitched, QIODevice *device);
    void WriteAeFeZoneTables(bool stitched, QIODevice *device, int rows, int columns, TbxRegItem *item);
    void WriteAeBeZoneTables(bool stitched, QIODevice *device, int rows, int columns, TbxRegItem *item);
    void WriteAeDrcZoneTables(bool stitched, QIODevice *device, int rows, int columns, TbxRegItem *item);
    bool WriteAeHistograms(bool stitched, QIODevice *device);
    void WriteFeHistograms(bool stitched, QIODevice *device, TbxRegItem *item);
    void WriteEstBeHistogram(bool stitched, QIODevice *device, TbxRegItem *item);
    void WriteBeHistogram(bool stitched, QIODevice *device, TbxRegItem *item);
    void WriteDrcHistogram(bool stitched, QIODevice *device, TbxRegItem *item);
    bool WriteMgZoneAvg(QIODevice *device);
    bool WriteAwbStat(QIODevice *device);
    bool WriteAwbStitchStat(QIODevice *device);

private:
    struct RequiredGroup {
        TbxRegGroup *group;
        const char *page;
        QString id;
    };
    struct RequiredItem {
        TbxRegItem *item;
        QString key;
    };
    bool Refuse(const QString &error);
    // False, with the first missing item named, when one of the statistics items is missing.
    bool Require(std::initializer_list<RequiredItem> items);
    void ClearBindings();
    QString K(Tbx3AKeys::Role role) const { return Tbx3AKeys::Key(m_keyStyle, role); }
    TbxRegItem *StatItem(const QString &key) const;
    bool StitchedAwb() const;
    // R, G, B and count of an AWB zone element (stitched items when stitched AWB applies).
    bool AwbZoneValues(int index, double values[4]) const;
    // s0, s1, s3 of the static white balance; false without it.
    bool StaticWhiteBalance(quint16 &s0, quint16 &s1, quint16 &s3) const;
    bool CurveParams(int p[6]) const;
    void WriteZoneRows(QIODevice *device, int rows, int columns, TbxRegItem *item, qint64 base, qint64 stride);
    // The BE or after-DRC zone tables of every pipe, then end.
    void WriteBeZoneTables(bool stitched, QIODevice *device, int rows, int columns, TbxRegItem *item, const char *title,
                           const char *end);
    void WriteAwbBins(QIODevice *device, int bins, int rows, int columns, const Tbx3AKeys::Role zoneRole);
    void WriteDetail(QIODevice *device, const QString &opening, const char *const names[4], int rows, int columns,
                     bool awb);

    TbxRegGroup *m_statGroup = nullptr;
    TbxRegGroup *m_wbAttrGroup = nullptr;
    TbxRegGroup *m_mwbAttrGroup = nullptr;
    TbxRegGroup *m_awbAttrGroup = nullptr;
    TbxRegGroup *m_awbAttrExGroup = nullptr;
    TbxRegGroup *m_wbInfoGroup = nullptr;
    TbxRegGroup *m_afterDrcGroup = nullptr;

    TbxRegItem *m_feAfMetrics = nullptr;
    TbxRegItem *m_beAfMetrics = nullptr;
    TbxRegItem *m_awbRow = nullptr;
    TbxRegItem *m_awbColumn = nullptr;
    TbxRegItem *m_awbBin = nullptr;
    TbxRegItem *m_awbGlobal[4] = {};
    TbxRegItem *m_awbZone[4] = {};
    TbxRegItem *m_awbStitchZone[4] = {};
    TbxRegItem *m_stitchZoneRow = nullptr;
    TbxRegItem *m_stitchZoneCol = nullptr;
    TbxRegItem *m_pipeNum = nullptr;
    TbxRegItem *m_bindNum = nullptr;
    TbxRegItem *m_pipeOrder = nullptr;
    TbxRegItem *m_grid[5][2] = {}; // FE, BE, FE AF, BE AF, AWB; Y, X
    TbxRegItem *m_detailEnable = nullptr;
    TbxRegItem *m_detailCtrlKey = nullptr;
    TbxRegItem *m_detailRow = nullptr;
    TbxRegItem *m_detailCol = nullptr;
    TbxRegItem *m_detailAeZone = nullptr;
    TbxRegItem *m_detailAeGrid[2] = {};
    TbxRegItem *m_detailAwbGrid[2] = {};
    TbxRegItem *m_detailAwbZone[4] = {};

    Tbx3AZoneInfo m_zones[BaseParam::TBX_3A_MODE_NUM];
    std::vector<QPoint> m_curve;
    std::unique_ptr<Tbx3AAwbGraphData> m_graph; // three 1024-point arrays: kept off the stack
    std::vector<std::unique_ptr<Tbx3AHistInfo>> m_histograms;
    int m_imageSource = 0;
    int m_keyStyle = 0;
    QString m_bindError;
};

} // namespace TUNEBENCH
