#pragma once

#include "common/TbxCalibTaskGroup.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TbxIspCalibrationMainWin;
}
namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class CTextDataStorage;
class QTableWidget;
class QTableWidgetItem;
class TbxCalibRaw;
struct CALIB_ROI_S;

// The ISP calibration tool's top-level window: the RAW table (row i shows RAW i of the
// RAW manager), the RAW options, the black level buttons, one tab per calibration page of
// the module registry that the loaded chip supports, the status line, and the project
// save and load.
class TbxIspCalibrationMainWin : public QMainWindow
{
    Q_OBJECT

public:
    // RAW table columns.
    enum Column {
        COL_SELECT = 0,
        COL_TAG = 1,
        COL_SCENE = 2,
        COL_PREVIEW = 3,
        COL_TEMPERATURE = 4,
        COL_CORRECT = 5,
        COL_DELETE = 6,
        COLUMN_COUNT = 7,
    };

    explicit TbxIspCalibrationMainWin(QWidget *parent = nullptr);
    // Resets the RAW manager (every RAW dropped and deleted), then goes with its pages.
    ~TbxIspCalibrationMainWin() override;

    // The page built for a module key; null when none was built.
    QWidget *Page(const QString &key) const;
    // The settings stores of the pages shown as tabs, in tab order.
    const std::vector<CTextDataStorage *> &Storages() const { return m_storages; }
    // Every calibration manager and page drops the RAW (in the window's order), then the
    // RAW manager deletes it. The caller removes its table row.
    void RemoveRawEverywhere(TbxCalibRaw *raw);

public slots:
    void OnChkSelectAllClicked(int checked);
    void OnOpenRawFilesClicked();
    void OnSaveISPCalibCfg();
    void OnLoadISPCalibCfg();
    void OnEditOptions();
    void OnBlackLevelSettings();
    void OnBlackLevelCalibration();
    void OnBlackLevelCalibFinish();
    void OnOpenRawFinish();
    void OnItemEdit(QTableWidgetItem *item);
    void OnItemClicked(QTableWidgetItem *item);
    void OnShowToolTip(int row, int column);
    void InitMatlabBeginFinished();
    void InitMatlabEndFinished();
    void OnNotifyBusy();
    void OnLoadCalibRawFinish(const tinyxml2::XMLDocument *xmlDoc);
    void OnCreatedTempRAW(TbxCalibRaw *pRAW);
    void ShowRawTagDetail(QModelIndex index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool CreatePages();
    bool InitCalibPages();
    static QWidget *Scrolled(QWidget *page);
    void InitConnections();
    void UpdateRawOptionsText();
    void EnableControls(bool enable);
    void UpdateStatus();
    void InsertRawRow(int row, TbxCalibRaw *raw);
    void RebuildRawRows();
    // Builds a preview of the RAW into the RAW manager's shared buffer on the global pool
    // (colour for the charts, else grey) with the busy counter raised; then, in the GUI
    // thread and with the counter lowered, ready(success) runs while the RAW is listed.
    void StartPreview(TbxCalibRaw *raw, bool colour, std::function<void(bool)> ready);
    // Runs the colour-checker selection dialog over the shared preview.
    void RunSelectionDialog(TbxCalibRaw *raw);
    void OnPreviewClicked(TbxCalibRaw *raw);
    void OnCorrectClicked(TbxCalibRaw *raw);
    void OnDeleteClicked(int row, TbxCalibRaw *raw);
    // True when a calibrated mesh-shading unit holds the RAW and the page can correct it.
    bool FindMlscUnit(TbxCalibRaw *raw) const;
    // After a file import: one colour-checker region for all the new RAWs, when asked for.
    void ApplyUnifiedRoi(const QList<TbxCalibRaw *> &newRaws);
    static void CopyRoiTo(const CALIB_ROI_S &roi, const QList<TbxCalibRaw *> &raws);
    bool IsBusy() const;
    bool ParseProjectRoot(const tinyxml2::XMLElement *root, const QString &path);
    void ShowImportErrors();

    std::unique_ptr<Ui::TbxIspCalibrationMainWin> m_ui;
    QTableWidget *m_rawTable = nullptr;
    QMap<QString, QWidget *> m_pages;
    std::vector<CTextDataStorage *> m_storages;
    bool m_initialising = false;
    QString m_loadMessage;
    // The project document of a load in progress, and its file.
    std::unique_ptr<tinyxml2::XMLDocument> m_loadingDocument;
    QString m_loadingPath;
    // The window's previews; waited for before the RAW manager is reset.
    TbxCalibTaskGroup m_tasks{QStringLiteral("TbxIspCalibrationMainWin")};
};
