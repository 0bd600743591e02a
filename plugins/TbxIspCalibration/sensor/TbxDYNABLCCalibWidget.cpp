/*
 * The dynamic black level page: black RAWs become units in a table, the OB area and two thresholds
 * are typed in, and a run's result can be exported or applied to the board. The manager singleton
 * owns the data; the widget writes each accepted edit to it and reads the stored value back for
 * display. Table row n stands for unit n, which holds because every refill sorts the units first.
 * A run is bracketed by OnBnClickedButtonDynblcCalib, which locks the page and raises the busy
 * count, and OnCalibrateFinish, which undoes both. Export and the two board buttons open only
 * after a successful run.
 */
#include "sensor/TbxDYNABLCCalibWidget.h"

#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/DYNABLCCalibUnit.h"
#include "sensor/TbxDYNABLCalibManager.h"
#include "shading/ShadingPages.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using ShadingPages::Named;

namespace {

constexpr int kMinIso = 100;
constexpr int kMaxIso = 3276800;
// Serves twice: a RAW with fewer frames is refused at import, and a smaller number typed into a
// unit's frames cell is raised to it.
constexpr int kMinFrames = 16;
// The order must match the header labels set in InitTable; COL_DELETE holds the icon whose click
// removes the row.
enum Column { COL_DELETE, COL_TAG, COL_ISO, COL_FRAMES };

TbxDYNABLCalibManager *Manager()
{
    return TbxDYNABLCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

QPushButton *Button(QWidget *parent, const char *name, const char *text)
{
    return Named(new QPushButton(QString::fromLatin1(text), parent), name);
}

} // namespace

// The order matters: BuildForm creates the widgets that the later steps dereference, and the
// signals are connected last, so the set-up itself triggers no slot.
TbxDYNABLCCalibWidget::TbxDYNABLCCalibWidget(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    InitControls();
    InitTable();
    ConnectSignals();
}

TbxDYNABLCCalibWidget::~TbxDYNABLCCalibWidget() = default;

void TbxDYNABLCCalibWidget::BuildForm()
{
    setObjectName(QStringLiteral("TbxDYNABLCCalibWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(730, 575);
    auto *outer = Named(new QHBoxLayout(this), "horizontalLayout");
    auto *panel = Named(new QWidget(this), "widget");
    panel->setMaximumWidth(290);
    auto *panelLayout = Named(new QVBoxLayout(panel), "verticalLayout_2");
    auto *column = Named(new QVBoxLayout(), "verticalLayout");
    panelLayout->addLayout(column);
    m_import = Button(panel, "btnImportRaw", "Import Raw");
    column->addWidget(m_import);
    auto *grid = Named(new QGridLayout(), "gridLayout");
    // Each row carries the address of the member that is to receive its line edit, so the loop
    // below can create the six fields and fill the members alike.
    struct Field {
        const char *label;
        const char *labelName;
        const char *name;
        QLineEdit **edit;
    };
    const Field fields[] = {
        {"OB_X:", "label", "edOBX", &m_obX},           {"OB_Y:", "label_6", "edOBY", &m_obY},
        {"Width:", "label_2", "edWidth", &m_width},    {"Height:", "label_5", "edHeight", &m_height},
        {"ThrLow:", "label_3", "edThrLow", &m_thrLow}, {"ThrHigh:", "label_4", "edThrHigh", &m_thrHigh},
    };
    for (int i = 0; i < 6; ++i) {
        const Field &f = fields[i];
        // Two fields share a grid row, each taking a label and an edit column: i = 3 (Height) goes
        // to row 1, with its label in column 2 and its edit in column 3.
        grid->addWidget(Named(new QLabel(QString::fromLatin1(f.label), panel), f.labelName), i / 2, (i % 2) * 2);
        *f.edit = Named(new QLineEdit(QStringLiteral("0"), panel), f.name);
        grid->addWidget(*f.edit, i / 2, (i % 2) * 2 + 1);
    }
    column->addLayout(grid);
    m_calib = Button(panel, "btnCalib", "Calibration");
    m_export = Button(panel, "btnExport", "Export Result");
    m_offsetApply = Button(panel, "btnOffsetApply", "Offset Apply to board");
    m_obBlcApply = Button(panel, "btnObBlcApply", "ObBlc Apply to board");
    for (QPushButton *button : {m_calib, m_export, m_offsetApply, m_obBlcApply})
        column->addWidget(button);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    outer->addWidget(panel);
    m_table = Named(new QTableWidget(this), "tableWidget");
    outer->addWidget(m_table);
}

// The result buttons start disabled because nothing has been calibrated yet. The validators admit
// the whole qint32 range, negative numbers included; width and height get their real limits when
// the edit is finished.
void TbxDYNABLCCalibWidget::InitControls()
{
    EnableResults(false);
    for (QLineEdit *edit : {m_obX, m_obY, m_width, m_height, m_thrLow, m_thrHigh})
        edit->setValidator(new QIntValidator(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), edit));
}

void TbxDYNABLCCalibWidget::InitTable()
{
    m_table->verticalHeader()->setVisible(false);
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({QString(), QStringLiteral("Tag"), QStringLiteral("ISO"), QStringLiteral("F.Cnt")});
    QHeaderView *header = m_table->horizontalHeader();
    // The call without a column sets every section, so it has to come before the loop that narrows
    // three of them; the Tag column is left to take the remaining width. The column count must
    // already be set, as the loop addresses sections by index.
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (int column : {COL_DELETE, COL_ISO, COL_FRAMES})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// The connections use the string form, which is resolved at run time: renaming a slot without
// changing its text here still compiles, but the connection is then not made.
void TbxDYNABLCCalibWidget::ConnectSignals()
{
    connect(m_import, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonDynblcImport()));
    connect(m_calib, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonDynblcCalib()));
    connect(m_export, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonDynblcExport()));
    connect(m_offsetApply, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonDynblcApply()));
    connect(m_obBlcApply, SIGNAL(clicked()), this, SLOT(OnClickedButtonDynblcObBlcApply()));
    connect(m_obX, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditDynblcObx()));
    connect(m_obY, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditDynblcOby()));
    connect(m_width, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditDynblcObwidth()));
    connect(m_height, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditDynblcObheight()));
    connect(m_thrLow, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditDynablcThrl()));
    connect(m_thrHigh, SIGNAL(editingFinished()), this, SLOT(OnKillfocusEditDynablcThrh()));
    connect(m_table, SIGNAL(cellClicked(int, int)), this, SLOT(OnCellClicked(int, int)));
    connect(m_table, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnItemChanged(QTableWidgetItem *)));
    // The manager is a singleton shared beyond this page. Qt drops these connections when the page
    // is destroyed, so the destructor needs no disconnect.
    TbxDYNABLCalibManager *manager = Manager();
    connect(manager, SIGNAL(CalibFinished(bool)), this, SLOT(OnCalibrateFinish(bool)));
    connect(manager, SIGNAL(RemoveUnitSignal(int)), this, SLOT(OnQueryRemoveUnit(int)));
    connect(manager, SIGNAL(LoadXmlConfigFinish()), this, SLOT(OnRefreshAllDisplay()));
}

// Called by the frame for its busy state and by the page around its own run. The Calibration
// button is left out: the run switches it itself, and a click while the frame is busy is turned
// away with a message.
void TbxDYNABLCCalibWidget::EnableControls(bool enable)
{
    m_import->setEnabled(enable);
    for (QLineEdit *edit : {m_obX, m_obY, m_width, m_height, m_thrLow, m_thrHigh})
        edit->setEnabled(enable);
    // The table's removals and edits change the units a run reads.
    m_table->setEnabled(enable);
}

void TbxDYNABLCCalibWidget::EnableResults(bool enable)
{
    for (QPushButton *button : {m_export, m_offsetApply, m_obBlcApply})
        button->setEnabled(enable);
}

// setText does not emit editingFinished, so showing the manager's values does not write them back
// through the edit slots.
void TbxDYNABLCCalibWidget::RefreshParams()
{
    const TbxDYNABLCalibManager *manager = Manager();
    m_obX->setText(QString::number(manager->GetOBX()));
    m_obY->setText(QString::number(manager->GetOBY()));
    m_width->setText(QString::number(manager->GetOBWidth()));
    m_height->setText(QString::number(manager->GetOBHeight()));
    m_thrLow->setText(QString::number(manager->GetThrLow()));
    m_thrHigh->setText(QString::number(manager->GetThrHigh()));
}

void TbxDYNABLCCalibWidget::RefreshTable()
{
    TbxDYNABLCalibManager *manager = Manager();
    // Sorting must precede the filling: OnItemChanged and RemoveRow use the row number as the
    // index of the unit.
    manager->SortUnits();
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    const QList<DYNABLCCalibUnit *> &units = manager->GetUnits();
    for (int row = 0; row < units.size(); ++row)
        InsertRow(row, *units.at(row));
}

// Setting an item emits itemChanged, so OnItemChanged already runs while the row is filled. It
// finds the right unit because the row equals the unit's index, and it brings a stored ISO or
// frame number outside the limits into range.
void TbxDYNABLCCalibWidget::InsertRow(int row, const DYNABLCCalibUnit &unit)
{
    m_table->insertRow(row);
    auto *remove = new QTableWidgetItem(QIcon(QStringLiteral(":/res/del.ico")), QString());
    m_table->setItem(row, COL_DELETE, remove);
    m_table->setItem(row, COL_TAG, new QTableWidgetItem(unit.GetRaw()->GetName()));
    m_table->setItem(row, COL_ISO, new QTableWidgetItem(QString::number(unit.GetISO())));
    m_table->setItem(row, COL_FRAMES, new QTableWidgetItem(QString::number(unit.GetFrameUseNum())));
}

// Removes the table row and the unit behind it. Both callers refill the table afterwards, which
// brings rows and units back in step even when the index is refused here.
void TbxDYNABLCCalibWidget::RemoveRow(int row)
{
    m_table->removeRow(row);
    TbxDYNABLCalibManager *manager = Manager();
    // The unsigned cast covers both ends with one comparison: -1 becomes 4294967295 and is refused
    // like an index past the end.
    if (quint32(row) >= quint32(manager->GetUnits().size())) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("verctor size error!\n"));
        return;
    }
    manager->RemoveUnit(manager->GetUnit(row));
}

// Reads a field as a qint32 under the name used for it in messages. On false the callers leave the
// manager's value as it was.
bool TbxDYNABLCCalibWidget::Value(QLineEdit *edit, const QString &name, qint32 &value)
{
    return TbxCalibNumberField::TakeInt(edit, name, value, this);
}

void TbxDYNABLCCalibWidget::Show(QTableWidgetItem *item, qint32 value)
{
    const QString text = QString::number(value);
    // Setting the text emits itemChanged and enters OnItemChanged again. Writing only a different
    // text ends that: a typed 50 becomes 100, the second pass finds 100 already shown and stops.
    if (item->text() != text)
        item->setText(text);
}

void TbxDYNABLCCalibWidget::OnBnClickedButtonDynblcImport()
{
    TbxDYNABLCalibManager *manager = Manager();
    bool selected = false;
    bool accepted = false;
    for (TbxCalibRaw *raw : Raws()->m_raws) {
        if (!raw->IsSelected())
            continue;
        selected = true;
        if (raw->GetScene() == TbxCalibRaw::SCENE_BLACK && raw->GetFrameCount() >= kMinFrames) {
            // Set before AddUnit, so a suitable RAW that the manager refuses brings the manager's
            // own error and not the general message that nothing was imported.
            accepted = true;
            if (!manager->AddUnit(raw))
                ShadingPages::Warn(manager->GetLastError());
        } else {
            ShadingPages::Warn(QStringLiteral("The RAW data '%1' is not marked as 'Black' scene,it cannot be imported "
                                              "or the Raw cnt is not enough to 16 ")
                                   .arg(raw->GetName()));
        }
    }
    if (accepted) {
        // The size limits for the OB width and height come from the RAW options at import; the two
        // edit slots clamp against them.
        m_maxObWidth = qint32(Raws()->m_rawOptions.width);
        m_maxObHeight = qint32(Raws()->m_rawOptions.height);
        RefreshTable();
        if (!manager->GetUnits().isEmpty() && m_calibrated)
            EnableResults(true);
    } else if (selected) {
        ShadingPages::Warn(ShadingPages::NothingImported);
    } else {
        ShadingPages::Warn(QStringLiteral("Please select RAW data marked as BLC Field scene."));
    }
}

void TbxDYNABLCCalibWidget::OnKillfocusEditDynblcObx()
{
    qint32 value = 0;
    if (Value(m_obX, QStringLiteral("The OB x"), value))
        Manager()->SetOBX(value);
}

void TbxDYNABLCCalibWidget::OnKillfocusEditDynblcOby()
{
    qint32 value = 0;
    if (Value(m_obY, QStringLiteral("The OB y"), value))
        Manager()->SetOBY(value);
}

void TbxDYNABLCCalibWidget::OnKillfocusEditDynblcObwidth()
{
    qint32 typed = 0;
    if (!Value(m_width, QStringLiteral("The OB width"), typed))
        return;
    // The lower limit is applied last, so the result is never negative: with a maximum of 3840,
    // 5000 gives 3840 and -5 gives 0. The field is then rewritten to show what was stored.
    const qint32 value = std::max(std::min(typed, m_maxObWidth), 0);
    Manager()->SetOBWidth(value);
    m_width->setText(QString::number(value));
}

void TbxDYNABLCCalibWidget::OnKillfocusEditDynblcObheight()
{
    qint32 typed = 0;
    if (!Value(m_height, QStringLiteral("The OB height"), typed))
        return;
    const qint32 value = std::max(std::min(typed, m_maxObHeight), 0);
    Manager()->SetOBHeight(value);
    m_height->setText(QString::number(value));
}

void TbxDYNABLCCalibWidget::OnKillfocusEditDynablcThrl()
{
    qint32 value = 0;
    if (Value(m_thrLow, QStringLiteral("The low threshold"), value))
        Manager()->SetThrLow(value);
}

void TbxDYNABLCCalibWidget::OnKillfocusEditDynablcThrh()
{
    qint32 value = 0;
    if (Value(m_thrHigh, QStringLiteral("The high threshold"), value))
        Manager()->SetThrHigh(value);
}

void TbxDYNABLCCalibWidget::OnItemChanged(QTableWidgetItem *item)
{
    // Null for a row that has no unit, in which case there is nothing to edit.
    DYNABLCCalibUnit *unit = Manager()->GetUnit(item->row());
    if (!unit)
        return;
    if (item->column() != COL_ISO && item->column() != COL_FRAMES)
        return;
    qint64 read = 0;
    const QString name = item->column() == COL_ISO ? QStringLiteral("The ISO of row %1").arg(item->row() + 1)
                                                   : QStringLiteral("The frames of row %1").arg(item->row() + 1);
    // The limits passed here are those of qint32, so the narrowing cast below loses nothing. A
    // refused text is replaced by the unit's current value.
    if (!TbxCalibNumberField::TakeWhole(item->text(), name, std::numeric_limits<qint32>::min(),
                                        std::numeric_limits<qint32>::max(), read, this)) {
        Show(item, item->column() == COL_ISO ? unit->GetISO() : unit->GetFrameUseNum());
        return;
    }
    const qint32 value = qint32(read);
    if (item->column() == COL_ISO) {
        unit->SetISO(std::clamp(value, kMinIso, kMaxIso));
        Show(item, unit->GetISO());
    } else if (item->column() == COL_FRAMES) {
        // With 30 frames in the RAW, 500 is stored as 30 and 10 as 16. The import's minimum of 16
        // frames keeps the lower limit within what the RAW holds.
        unit->SetFrameUseNum(std::max(std::min(value, unit->GetFrameTotalNum()), kMinFrames));
        Show(item, unit->GetFrameUseNum());
    }
}

void TbxDYNABLCCalibWidget::OnCellClicked(int row, int column)
{
    if (column != COL_DELETE)
        return;
    RemoveRow(row);
    RefreshTable();
}

// Answers the manager's request to drop a unit; the unit itself is removed by RemoveRow, just as
// for a click on the delete icon.
void TbxDYNABLCCalibWidget::OnQueryRemoveUnit(int index)
{
    RemoveRow(index);
    RefreshTable();
}

void TbxDYNABLCCalibWidget::OnBnClickedButtonDynblcCalib()
{
    if (Raws()->GetBusyCount() > 0) {
        ShadingPages::Warn(ShadingPages::BusyText);
        return;
    }
    TbxDYNABLCalibManager *manager = Manager();
    if (manager->GetUnits().isEmpty()) {
        ShadingPages::Warn(QStringLiteral(
            "In order to do DYNA BLC calibration, you need to import RAW data marked as 'Black' scene."));
        return;
    }
    // Everything is locked before the start, so the finish signal finds the page locked and the
    // busy count raised however early it arrives. Each increase here is matched by the decrease in
    // OnCalibrateFinish.
    Raws()->IncreaseBusy();
    EnableControls(false);
    m_calib->setEnabled(false);
    EnableResults(false);
    manager->StartCalibrate();
}

void TbxDYNABLCCalibWidget::OnCalibrateFinish(bool param)
{
    Raws()->DecreaseBusy();
    // Remembered beyond this slot: a later import consults it to decide whether the result buttons
    // may be enabled.
    m_calibrated = param;
    EnableControls(true);
    m_calib->setEnabled(true);
    if (param) {
        EnableResults(true);
        // The success message is left out once the tool window is closed; the state above is
        // updated either way.
        if (!ShadingPages::IsToolWindowClosed())
            TbxMessageBox::Information(ShadingPages::TitleInformation,
                                   QStringLiteral("The DYNABLC is calibrated successfully."), QMessageBox::Ok,
                                   QMessageBox::NoButton, this);
    } else {
        ShadingPages::Fail(QStringLiteral("Calibration failed! %1").arg(Manager()->GetLastError()));
    }
}

void TbxDYNABLCCalibWidget::OnBnClickedButtonDynblcExport()
{
    QString path = QStringLiteral("dyna_blc_offset.txt");
    QFileDialogEx::CallSave(QStringLiteral("txt"), QStringLiteral("Text Files (*.txt)"), path);
    // An empty path ends the export without a message.
    if (path.isEmpty())
        return;
    TbxDYNABLCalibManager *manager = Manager();
    if (manager->ExportResult(path))
        ShadingPages::Inform(QStringLiteral("Successfully exported DYNABLC calibration data file."));
    else
        ShadingPages::Fail(manager->GetLastError());
}

// Shared by both board buttons: true sends the offsets, false the ObBlc values. The platform is
// passed to the manager first, so that the request is made for the device currently set.
void TbxDYNABLCCalibWidget::Apply(bool offsets)
{
    TbxDYNABLCalibManager *manager = Manager();
    manager->SetDevicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
    CommRequest *request = ShadingPages::NewBoardRequest(this, SLOT(OnCommunicationFinish()));
    // On true the request stays alive and reports to OnCommunicationFinish. On false it is deleted
    // here, and a message appears only if the manager left an error text.
    if (offsets ? manager->ApplyOffset(request) : manager->ApplyObBlc(request))
        return;
    delete request;
    if (!manager->GetLastError().isEmpty())
        ShadingPages::Fail(manager->GetLastError());
}

void TbxDYNABLCCalibWidget::OnBnClickedButtonDynblcApply()
{
    Apply(true);
}

void TbxDYNABLCCalibWidget::OnClickedButtonDynblcObBlcApply()
{
    Apply(false);
}

void TbxDYNABLCCalibWidget::OnCommunicationFinish()
{
    // Both kinds of apply end here, so the request is taken from sender(); a direct call has no
    // sender and returns at once.
    auto *request = qobject_cast<CommRequest *>(sender());
    if (!request)
        return;
    if (request->GetLastResult() == CommRequest::RESULT_FAILED)
        ShadingPages::Fail(QStringLiteral("Failed to apply the BLC to the board!"));
    else
        ShadingPages::Inform(QStringLiteral("Successfully applied BLC to the board."));
    // The request is still emitting its signal at this point, so it is deleted later from the
    // event loop and not on the spot.
    if (request->IsProxy())
        request->deleteLater();
}

// Runs after the manager has loaded its configuration: the loaded parameters and units replace
// what is shown, and an earlier run no longer counts as calibrated.
void TbxDYNABLCCalibWidget::OnRefreshAllDisplay()
{
    m_calibrated = false;
    EnableControls(true);
    RefreshParams();
    RefreshTable();
}
