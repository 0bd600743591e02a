#pragma once

#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QString>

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
    void OnSaveISPCalibCfg();
    void OnLoadISPCalibCfg();
    void OnItemEdit(QTableWidgetItem *item);
    void InitMatlabBeginFinished();
    void InitMatlabEndFinished();
    void OnNotifyBusy();
    void OnLoadCalibRawFinish(const tinyxml2::XMLDocument *xmlDoc);
    void OnCreatedTempRAW(TbxCalibRaw *pRAW);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool CreatePages();
    bool InitCalibPages();
    void InitConnections();
    void UpdateRawOptionsText();
    void EnableControls(bool enable);
    void UpdateStatus();
    void InsertRawRow(int row, TbxCalibRaw *raw);
    void RebuildRawRows();
    bool ParseProjectRoot(const tinyxml2::XMLElement *root, const QString &path);
    void ShowImportErrors();

    std::unique_ptr<Ui::TbxIspCalibrationMainWin> m_ui;
    QTableWidget *m_rawTable = nullptr;
    QMap<QString, QWidget *> m_pages;
    std::vector<CTextDataStorage *> m_storages;
    bool m_initialising = false;
    QString m_loadMessage;
    // The project document of a load in progress.
    std::unique_ptr<tinyxml2::XMLDocument> m_loadingDocument;
};
