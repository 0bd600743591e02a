/*
 * Builds the mesh shading page and turns its clicks and edits into calls on the shared
 * TbxMLSCCalibManager, which holds the units, settings and results. A numeric edit goes to a
 * manager setter, then RefreshControls writes the stored values back into the form. Calibration,
 * correction and board writes are started here and end in a finish slot; the busy count of
 * TbxCalibManager and EnableControls(false) cover the time between, so each successful start needs
 * its finish slot to undo both. Table rows and manager units share one index. Init has to run
 * before the image viewers can be used.
 */
#include "shading/TbxMLSCCalibDlg.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingPages.h"
#include "shading/ShadingUnitData.h"
#include "shading/TbxCalibRawCopyDlg.h"
#include "dialogs/TbxCalibNumberField.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "widgets/ImageViewer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <limits>

using namespace ShadingPages;

namespace {

// The fisheye controls need this chip feature.
constexpr int kFishEyeFeature = 10;
// The page accepts mesh scales 0 to 7, while the manager's own limit in SetMeshScale and for
// loaded projects is 8.
constexpr int kMaxPageMeshScale = 7;
// The ranges of the manager's setters; it limits the values itself.
constexpr qint64 kMaxWord = std::numeric_limits<quint32>::max();
constexpr qint64 kMinInt = std::numeric_limits<int>::min();
constexpr qint64 kMaxInt = std::numeric_limits<int>::max();

// The order must match the column titles and widths that Init hands to SetUpUnitViews, because
// InsertRow and the click handler address cells by these values.
enum Column { COL_DEL, COL_TAG, COL_AP };

TbxMLSCCalibManager *Manager()
{
    return TbxMLSCCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    QLineEdit *edit = Named(new QLineEdit(parent), name);
    edit->setFixedSize(50, 24);
    return edit;
}

QLabel *Label(QWidget *parent, const char *name, const char *text, int width)
{
    QLabel *label = Named(new QLabel(QString::fromLatin1(text), parent), name);
    label->setFixedSize(width, 20);
    return label;
}

} // namespace

// The finish signals are emitted from the manager's tasks. With the default connection type Qt
// queues a signal that comes from another thread, so the slots run in the page's thread and may
// touch widgets.
TbxMLSCCalibDlg::TbxMLSCCalibDlg(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    TbxMLSCCalibManager *manager = Manager();
    connect(manager, SIGNAL(MessageMlscCalibFinish(bool)), this, SLOT(OnCalibrationFinish(bool)));
    connect(manager, SIGNAL(MessageMlscCorrectFinish(bool)), this, SLOT(OnCorrectionFinish(bool)));
    connect(manager, SIGNAL(MessageMlscRemoveUnit(int)), this, SLOT(OnQueryRemoveUnit(int)));
    connect(manager, SIGNAL(LoadXmlConfigFinish()), this, SLOT(OnRefreshAllDisplay()));
    manager->SetDevicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
}

TbxMLSCCalibDlg::~TbxMLSCCalibDlg()
{
    if (m_copyDialog)
        m_copyDialog->reject();
}

void TbxMLSCCalibDlg::BuildForm()
{
    QGridLayout *column = BuildPageFrame(*this, "TbxMLSCCalibDlg", QSize(931, 659), QSize(711, 641), m_tabs);

    m_importRaw = PageButton(this, "btnImportRaw", "Import Selected RAW");
    m_showGrid = PageCheck(this, "chkShowGrid", "Show Grids On Image");
    m_gridSizeX = Edit(this, "edGridSizeX");
    m_gridSizeY = Edit(this, "edGridSizeY");
    m_meshScale = Edit(this, "edMeshScale");
    m_fishEyeEn = PageCheck(this, "chkFishEyeEn", "FishEyeEn");
    m_centerX = Edit(this, "edCenterX");
    m_centerY = Edit(this, "edCenterY");
    m_radius = Edit(this, "edRadius");
    m_calibrate = PageButton(this, "btnCalibrate", "Calibrate");
    m_exportHeadFile = PageButton(this, "btnExportHeadFile", "Export Head File");
    m_exportDataFile = PageButton(this, "btnExportDataFile", "Export Data File", false);
    m_table = Named(new QTableWidget(this), "tableWidget");
    m_table->setMinimumSize(192, 285);
    m_table->setMaximumWidth(192);
    // The grid size is display only: it comes from the register table's macros in the manager's
    // Init.
    for (QLineEdit *edit : {m_gridSizeX, m_gridSizeY}) {
        edit->setEnabled(false);
        edit->setReadOnly(true);
    }
    // The circle fields start disabled; RefreshControls enables them from the manager's fisheye
    // flag.
    for (QLineEdit *edit : {m_centerX, m_centerY, m_radius})
        edit->setEnabled(false);

    column->addWidget(m_importRaw, 0, 0, 1, 3);
    column->addWidget(m_showGrid, 1, 0, 1, 3);
    column->addWidget(Label(this, "label", "GridSizeX:", 60), 2, 0);
    column->addWidget(m_gridSizeX, 2, 1);
    column->addWidget(Label(this, "label_2", "GridSizeY:", 60), 3, 0);
    column->addWidget(m_gridSizeY, 3, 1);
    column->addWidget(Label(this, "label_3", "MeshScale:", 60), 4, 0);
    column->addWidget(m_meshScale, 4, 1);
    column->addWidget(m_fishEyeEn, 5, 0, 1, 3);
    column->addWidget(Label(this, "label_4", "CenterX:", 60), 6, 0);
    column->addWidget(m_centerX, 6, 1);
    column->addWidget(Label(this, "label_8", "[480,Width]", 70), 6, 2);
    column->addWidget(Label(this, "label_5", "CenterY:", 60), 7, 0);
    column->addWidget(m_centerY, 7, 1);
    column->addWidget(Label(this, "label_7", "[240,Height]", 70), 7, 2);
    column->addWidget(Label(this, "label_6", "Radius:", 60), 8, 0);
    column->addWidget(m_radius, 8, 1);
    column->addWidget(Label(this, "label_9", "[480,4608]", 70), 8, 2);
    column->addWidget(m_calibrate, 9, 0, 1, 3);
    column->addWidget(m_exportHeadFile, 10, 0, 1, 3);
    column->addWidget(m_exportDataFile, 11, 0, 1, 3);
    column->addWidget(m_table, 12, 0, 1, 3);
    // Connects each on_<object name>_<signal> slot to the child with that name, so the names given
    // above are part of the wiring. It has to come after the children exist: renaming
    // "btnCalibrate" alone would leave on_btnCalibrate_clicked unconnected.
    QMetaObject::connectSlotsByName(this);
}

// The manager goes first because its Init reads the grid size and registers the stored settings.
// The viewers are null until SetUpUnitViews has run, and RefreshGridLines, called through
// RefreshControls, draws nothing without them.
bool TbxMLSCCalibDlg::Init()
{
    if (!Manager()->Init(this))
        return false;
    SetUpUnitViews(*m_table, {QStringLiteral("Del"), QStringLiteral("Tag"), QStringLiteral("AP")}, {30, 130, 30}, *m_tabs, m_inputViewer, m_outputViewer);
    if (!TbxDebugManager::getInstance()->IsSupport(static_cast<TbxComm::TbxSupportUiTypeE>(kFishEyeFeature))) {
        for (QWidget *control : std::initializer_list<QWidget *>{m_fishEyeEn, m_centerX, m_centerY, m_radius})
            control->setEnabled(false);
    }
    RefreshControls();
    EnableControls(true);
    return true;
}

// Leaves the numeric fields and the grid and fisheye boxes alone. A start works on a copy of the
// configuration, so edits made meanwhile count for the next run.
void TbxMLSCCalibDlg::EnableControls(bool enable)
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_importRaw, m_calibrate, m_exportDataFile, m_exportHeadFile, m_table})
        control->setEnabled(enable);
}

// FillConfig comes first so that the configuration read by RefreshGridLines holds the current
// image size. Setting texts and check states here does not call the edit handlers back, since
// editingFinished and clicked come from user action and not from setText or setChecked.
void TbxMLSCCalibDlg::RefreshControls()
{
    TbxMLSCCalibManager *manager = Manager();
    manager->FillConfig();
    m_gridSizeX->setText(QString::number(manager->GetGridSizeX()));
    m_gridSizeY->setText(QString::number(manager->GetGridSizeY()));
    m_meshScale->setText(QString::number(manager->GetMeshScale()));
    m_centerX->setText(QString::number(manager->GetCenterX()));
    m_centerY->setText(QString::number(manager->GetCenterY()));
    m_radius->setText(QString::number(manager->GetRadius()));
    m_fishEyeEn->setChecked(manager->GetFishEyeEn());
    for (QLineEdit *edit : {m_centerX, m_centerY, m_radius})
        edit->setEnabled(manager->GetFishEyeEn());
    RefreshGridLines();
}

// Spaces the lines by whole pixels: a 1920 x 1080 image with a 17 x 17 grid gives steps of 1920 /
// 16 = 120 and 1080 / 16 = 67, the half pixel being dropped. A grid of one node or less gets step
// 0 instead of a division by zero. The old lines of each direction are removed first, as this runs
// after every edit.
void TbxMLSCCalibDlg::RefreshGridLines()
{
    if (!m_inputViewer)
        return;
    const TbxMLSCCalibManager *manager = Manager();
    const int gridX = manager->GetGridSizeX();
    const int gridY = manager->GetGridSizeY();
    const int stepX = gridX > 1 ? manager->GetConfig().img_width / (gridX - 1) : 0;
    const int stepY = gridY > 1 ? manager->GetConfig().img_height / (gridY - 1) : 0;
    m_inputViewer->RemoveAssistLines(false);
    for (int i = 1; i <= gridX; ++i)
        m_inputViewer->AddAssistLine(false, i * stepX);
    m_inputViewer->RemoveAssistLines(true);
    for (int i = 1; i <= gridY; ++i)
        m_inputViewer->AddAssistLine(true, i * stepY);
    m_inputViewer->update();
}

void TbxMLSCCalibDlg::on_chkShowGrid_clicked(bool checked)
{
    m_inputViewer->SetShowAssistLines(checked);
    Manager()->SetShowGrid(checked);
    RefreshControls();
}

// RefreshControls runs whether or not the number was taken, so refused text is replaced by the
// value still stored. The other numeric fields work the same way.
void TbxMLSCCalibDlg::on_edMeshScale_editingFinished()
{
    qint64 scale = 0;
    if (TbxCalibNumberField::TakeWhole(m_meshScale->text(), QStringLiteral("Mesh Scale"), 0, kMaxPageMeshScale, scale, this))
        Manager()->SetMeshScale(int(scale));
    RefreshControls();
}

// The accepted range is wider than the useful one; the manager narrows it. With a 1920 pixel wide
// RAW, 1500 is stored and shown as 1280, two thirds of the width, and 100 becomes 480.
void TbxMLSCCalibDlg::on_edCenterX_editingFinished()
{
    qint64 centre = 0;
    if (TbxCalibNumberField::TakeWhole(m_centerX->text(), QStringLiteral("Center X"), 0, kMaxWord, centre, this))
        Manager()->SetCenterX(quint32(centre));
    RefreshControls();
}

void TbxMLSCCalibDlg::on_edCenterY_editingFinished()
{
    qint64 centre = 0;
    if (TbxCalibNumberField::TakeWhole(m_centerY->text(), QStringLiteral("Center Y"), 0, kMaxWord, centre, this))
        Manager()->SetCenterY(quint32(centre));
    RefreshControls();
}

// A typed 100 passes the range check here, is stored as 480 by the manager and appears as 480
// after the refresh.
void TbxMLSCCalibDlg::on_edRadius_editingFinished()
{
    qint64 radius = 0;
    if (TbxCalibNumberField::TakeWhole(m_radius->text(), QStringLiteral("Radius"), 0, kMaxWord, radius, this))
        Manager()->SetRadius(quint32(radius));
    RefreshControls();
}

void TbxMLSCCalibDlg::on_edGridSizeX_editingFinished()
{
    qint64 size = 0;
    if (TbxCalibNumberField::TakeWhole(m_gridSizeX->text(), QStringLiteral("Grid Size X"), kMinInt, kMaxInt, size, this))
        Manager()->SetGridSizeX(int(size));
    RefreshControls();
}

void TbxMLSCCalibDlg::on_edGridSizeY_editingFinished()
{
    qint64 size = 0;
    if (TbxCalibNumberField::TakeWhole(m_gridSizeY->text(), QStringLiteral("Grid Size Y"), kMinInt, kMaxInt, size, this))
        Manager()->SetGridSizeY(int(size));
    RefreshControls();
}

void TbxMLSCCalibDlg::on_chkFishEyeEn_clicked(bool checked)
{
    Manager()->SetFishEyeEn(checked);
    RefreshControls();
}

void TbxMLSCCalibDlg::InsertRow(int row, const MLSCCalibUnit *unit)
{
    m_table->insertRow(row);
    m_table->setItem(row, COL_DEL, IconItem(QStringLiteral(":/res/del.ico")));
    m_table->setItem(row, COL_TAG, TextItem(unit->GetRawName()));
    m_table->setItem(row, COL_AP, IconItem(QStringLiteral(":/res/apply.ico")));
}

// A successful import replaces the fisheye circle with one centred on the RAW, overwriting values
// typed before. For 3840 x 2160 that is centre 1920, 1080 and radius 1080, all inside the setters'
// limits; smaller images may be moved by those limits, which the refresh then shows. The last row
// is selected so that a newly imported unit is displayed.
void TbxMLSCCalibDlg::on_btnImportRaw_clicked()
{
    if (m_rows.Import([this](int row, const MLSCCalibUnit *unit) { InsertRow(row, unit); }) > 0) {
        TbxMLSCCalibManager *manager = Manager();
        const RAW_OPTIONS_S &options = Raws()->m_rawOptions;
        manager->SetCenterX(options.width / 2);
        manager->SetCenterY(options.height / 2);
        manager->SetRadius(options.height / 2);
        RefreshControls();
        m_table->viewport()->update();
        SelectRow(m_table->rowCount() - 1);
    }
    m_tabs->setCurrentIndex(0);
}

void TbxMLSCCalibDlg::SelectRow(int row)
{
    m_rows.Select(row, [this]() { RefreshDisplay(); });
}

// Serves both a click on the delete icon and the manager's request when a RAW goes away, so row
// and unit are dropped along the same path.
void TbxMLSCCalibDlg::RemoveRow(int row)
{
    m_rows.Remove(row, *m_inputViewer, *m_outputViewer, [this]() { RefreshDisplay(); });
}

// Inserts rows in unit order, which keeps a row number usable as the unit index in GetUnit,
// SelectRow and ApplyUnit.
void TbxMLSCCalibDlg::RebuildTable()
{
    m_table->setRowCount(0);
    int row = 0;
    for (const MLSCCalibUnit *unit : Manager()->GetUnits())
        InsertRow(row++, unit);
}

void TbxMLSCCalibDlg::on_tableWidget_cellClicked(int row, int column)
{
    if (!Manager()->GetUnit(row))
        return;
    if (column == COL_DEL)
        RemoveRow(row);
    else if (column == COL_AP)
        ApplyUnit(row);
    else
        SelectRow(row);
}

int TbxMLSCCalibDlg::OnQueryRemoveUnit(int index)
{
    RemoveRow(index);
    return 0;
}

// The images are members that ShowUnit fills and the viewers display, so they live as long as the
// page and not just for this call.
void TbxMLSCCalibDlg::RefreshDisplay()
{
    if (!m_inputViewer)
        return;
    if (!ShowUnit(Manager()->GetCurrentUnit(), *m_inputViewer, *m_outputViewer, m_inputImage, m_outputImage))
        Fail(QStringLiteral("Failed to create display image for the RAW file."));
}

void TbxMLSCCalibDlg::on_btnCalibrate_clicked()
{
    TbxMLSCCalibManager *manager = Manager();
    if (Raws()->GetBusyCount() > 0) {
        Warn(BusyText);
        return;
    }
    if (manager->GetUnits().empty()) {
        Warn(NoUnitsText);
        return;
    }
    // Marked busy before the start, since the finish signal takes the count back. The run uses
    // pointers to the units, and the disabled table and import button keep the user from changing
    // the unit list here meanwhile.
    Raws()->IncreaseBusy();
    EnableControls(false);
    // A refused start launches no task and so sends no finish signal; the busy count and the
    // controls must be restored here or the page would stay locked.
    if (!manager->StartCalibration()) {
        Raws()->DecreaseBusy();
        EnableControls(true);
        Fail(manager->GetLastError());
    }
}

// Releases the busy state before looking at the result, so a failed run unlocks the page too. On
// success the display is rebuilt from the current unit before the output tab is brought up.
int TbxMLSCCalibDlg::OnCalibrationFinish(bool bSuccess)
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    if (!bSuccess) {
        Fail(Manager()->GetLastError());
        return 0;
    }
    RefreshDisplay();
    m_tabs->setCurrentIndex(1);
    Inform(QStringLiteral("The MLSC is calibrated successfully."));
    return 0;
}

// Counts as busy just when the write was started, because OnCommunicationFinish is what takes the
// count back.
void TbxMLSCCalibDlg::ApplyUnit(int row)
{
    if (m_rows.Apply(row, this, SLOT(OnCommunicationFinish()))) {
        Raws()->IncreaseBusy();
        EnableControls(false);
    }
}

void TbxMLSCCalibDlg::OnCommunicationFinish()
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    // The request that emitted the signal carries the outcome. sender() is valid only while a
    // signal is being delivered, so this slot must not be called directly.
    ReportBoardWrite(qobject_cast<CommRequest *>(sender()));
}


void TbxMLSCCalibDlg::on_btnExportHeadFile_clicked()
{
    TbxMLSCCalibManager *manager = Manager();
    if (!AllCalibrated(manager->GetUnits(),
                       QStringLiteral("Before exporting result,you need to import RAW data, and run calibration."), &Fail))
        return;
    // The error is passed as a function and not as text, because the manager sets it during the
    // export itself.
    ExportHeader(ShadingUnitData::MlscHeaderFileName, QStringLiteral("Successfully exported LSC calibration header file."),
                 [manager](const QString &path) { return manager->ExportHeadFile(path); },
                 [manager]() { return manager->GetLastError(); });
}

void TbxMLSCCalibDlg::on_btnExportDataFile_clicked()
{
    TbxMLSCCalibManager *manager = Manager();
    if (!AllCalibrated(manager->GetUnits(),
                       QStringLiteral("Before exporting result, you need to import RAW data, and run calibration."), &Fail))
        return;
    ExportTables(QStringLiteral("Successfully exported LSC calibration data file."),
                 [manager](const QString &folder) { return manager->ExportDataFiles(folder); },
                 [manager]() { return manager->GetLastError(); });
}

// Runs after a project was loaded into the manager. It may come before Init, hence the check for
// the viewer. setChecked does not emit clicked, so the grid flag is not written back.
int TbxMLSCCalibDlg::OnRefreshAllDisplay()
{
    const bool showGrid = Manager()->GetShowGrid();
    m_showGrid->setChecked(showGrid);
    if (m_inputViewer)
        m_inputViewer->SetShowAssistLines(showGrid);
    RefreshControls();
    RefreshDisplay();
    RebuildTable();
    return 0;
}

// Creates the new RAW and hands it on: the pointer travels in the manager's correction request and
// comes back in OnCorrectionFinish, which deletes it or passes it to the listeners of
// MessageCreateTempRaw. A cancelled dialog, a missing source or a source with scene -1 ends
// quietly; an empty tag is reported.
void TbxMLSCCalibDlg::GenerateCorrectedRaw(MLSCCalibUnit *unit)
{
    if (!unit)
        return;
    TbxCalibRawCopyDlg dialog;
    m_copyDialog = &dialog;
    const bool accepted = TbxDialogSeam::RunModal(dialog);
    m_copyDialog = nullptr;
    if (!accepted)
        return;
    if (dialog.GetTag().isEmpty()) {
        Fail(QStringLiteral("Failed to correct specified RAW data: the tag of the new Raw is empty"));
        return;
    }
    TbxCalibRaw *source = dialog.GetSourceRaw();
    if (!source || source->GetScene() == -1)
        return;
    auto *copy = new TbxCalibRaw();
    copy->SetRawID(Raws()->m_rawCounter);
    copy->SetName(dialog.GetTag());
    copy->SetScene(source->GetScene());
    // Buffer creation reports success as 0. Until StartCorrection has the pointer, this method
    // owns the copy and must delete it on failure.
    if (copy->CreateBuffer(Raws()->m_rawOptions) != 0) {
        delete copy;
        Fail(QStringLiteral(
            "Failed to correct specified RAW data:memory allocation failed when creating RAW data instance."));
        return;
    }
    Raws()->IncreaseBusy();
    EnableControls(false);
    Manager()->StartCorrection(source, copy, unit, dialog.GetSavePath());
}

int TbxMLSCCalibDlg::OnCorrectionFinish(bool bSuccess)
{
    Raws()->DecreaseBusy();
    EnableControls(true);
    TbxMLSCCalibManager *manager = Manager();
    // A copy of the request, so the path stays readable below after ClearCorrectionSavePath has
    // emptied the one in the manager.
    const TbxMLSCCalibManager::CorrectionRequest request = manager->GetCorrectionRequest();
    TbxCalibRaw *copy = request.destination;
    if (!bSuccess) {
        delete copy;
        Fail(manager->GetLastError());
        return 0;
    }
    // Saving comes before the copy is announced: if the file cannot be written the copy is deleted
    // and no listener hears of it. The RAW path is set just for a copy that really is on disk.
    if (!request.savePath.isEmpty()) {
        const TbxCalibRawBuffer &samples = copy->GetRawBuffer();
        const QByteArray bytes(reinterpret_cast<const char *>(samples.GetData()), samples.GetSize());
        if (!TbxAtomicWriter::Write(request.savePath, bytes)) {
            delete copy;
            Fail(QStringLiteral("Cannot save the selected raw file!"));
            return 0;
        }
        manager->ClearCorrectionSavePath();
        copy->SetRawPath(request.savePath);
    }
    emit MessageCreateTempRaw(copy);
    Inform(QStringLiteral("Successfully created Shading-corrected RAW data."));
    return 0;
}
