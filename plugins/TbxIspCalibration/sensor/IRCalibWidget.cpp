/*
 * Runs the RGB-IR page on top of the manager's list of RAW pairs. Table row i stands for unit i,
 * so whatever adds or removes a unit must change the table in step. Calibration and the board
 * write finish in a later slot: starting one disables the buttons and raises the shared busy
 * count, and the finishing slot reverses both. After a click or a finished fit, ShowResult and
 * EnableControls bring the text and the buttons in line with the selected pair.
 */
#include "sensor/IRCalibWidget.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/IRCalibConvertDlg.h"
#include "sensor/IRCalibManager.h"
#include "sensor/IRCalibROIDlg.h"
#include "shading/ShadingPages.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using ShadingPages::Named;

namespace {

// The order is shared with the header labels and the widths in InitTable, so a new column needs an
// entry in both.
enum Column { COL_DELETE, COL_WITH_IR, COL_SWAP, COL_WITHOUT_IR, COL_ROI, COL_COUNT };

IRCalibManager *Manager()
{
    return IRCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

QPushButton *Button(QWidget *parent, const char *name, const char *text)
{
    return Named(new QPushButton(QString::fromLatin1(text), parent), name);
}

QTableWidgetItem *Icon(const char *path)
{
    return new QTableWidgetItem(QIcon(QString::fromLatin1(path)), QString());
}

} // namespace

IRCalibWidget::IRCalibWidget(QWidget *parent)
    : QWidget(parent)
{
    // BuildForm must come first, because the later steps dereference its widgets; EnableControls
    // already asks the table for its current row.
    BuildForm();
    InitTable();
    EnableControls(true);
    ConnectSignals();
    Manager()->SetDevicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
}

// Defined here, where IRCalibConvertDlg is a complete type: the unique_ptr member cannot delete
// the class from the header's forward declaration.
IRCalibWidget::~IRCalibWidget() = default;

void IRCalibWidget::BuildForm()
{
    setObjectName(QStringLiteral("IRCalibWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(909, 690);
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout();
    auto *buttons = new QHBoxLayout();
    m_import = Button(this, "btnImport", "Import Raw Pair");
    m_calib = Button(this, "btnCalib", "Calibrate");
    m_convertButton = Button(this, "btnConvert", "Convert");
    for (QPushButton *button : {m_import, m_calib, m_convertButton})
        buttons->addWidget(button);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    left->addLayout(buttons);
    m_table = Named(new QTableWidget(this), "tableWidget");
    left->addWidget(m_table);
    outer->addLayout(left);
    auto *right = new QVBoxLayout();
    auto *results = new QHBoxLayout();
    m_export = Button(this, "btnExport", "Export IR Matrix");
    m_apply = Button(this, "btnApply", "Apply IR Matrix");
    results->addWidget(m_export);
    results->addWidget(m_apply);
    right->addLayout(results);
    m_text = Named(new QTextEdit(this), "textEdit");
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    right->addWidget(m_text);
    outer->addLayout(right);
}

void IRCalibWidget::InitTable()
{
    m_table->setColumnCount(COL_COUNT);
    m_table->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("RAW with IR"), QStringLiteral("SW"), QStringLiteral("RAW without IR"),
         QStringLiteral("ROI")});
    // Widths in column order, 710 pixels together: 30 for the icon columns and 310 for the two RAW
    // names.
    const int widths[COL_COUNT] = {30, 310, 30, 310, 30};
    for (int column = 0; column < COL_COUNT; ++column)
        m_table->setColumnWidth(column, widths[column]);
    m_table->verticalHeader()->setVisible(false);
    // The cells serve as buttons and labels, so a double click must not open an editor in them.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The pairs grow downwards; across, the table is as wide as its columns.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TbxFormFit::FitTable(*m_table, false);
}

void IRCalibWidget::ConnectSignals()
{
    // These connections match signatures as text at run time: a renamed slot still compiles but is
    // no longer connected until its text here is changed too.
    connect(m_import, SIGNAL(clicked()), this, SLOT(OnClickAddRawPair()));
    connect(m_calib, SIGNAL(clicked()), this, SLOT(OnClickCalib()));
    connect(m_convertButton, SIGNAL(clicked()), this, SLOT(OnClickedButtonIrcalibConvert()));
    connect(m_export, SIGNAL(clicked()), this, SLOT(OnClickExport()));
    connect(m_apply, SIGNAL(clicked()), this, SLOT(OnClickApply()));
    connect(m_table, SIGNAL(itemClicked(QTableWidgetItem *)), this, SLOT(OnClickItemButton(QTableWidgetItem *)));
    IRCalibManager *manager = Manager();
    connect(manager, SIGNAL(RemoveUnitSignal(int)), this, SLOT(OnQueryRemoveUnit(int)));
    connect(manager, SIGNAL(MessageIrCalcFinish(bool)), this, SLOT(OnIrCalcFinish(bool)));
    connect(manager, SIGNAL(LoadXmlConfigFinish()), this, SLOT(RefreshRawList()));
}

const IRCalibUnit::Result *IRCalibWidget::GetSelectedResult()
{
    // Without a current row the table reports -1, which becomes row 0. With no units, 0 >= 0 holds
    // and the result is null.
    const int row = std::max(m_table->currentRow(), 0);
    IRCalibManager *manager = Manager();
    if (row >= manager->GetUnits().size())
        return nullptr;
    // Asking for the result also makes this row the manager's current unit, so ShowResult and
    // EnableControls have that effect as well.
    manager->SetCurrentUnitIndex(row);
    return &manager->GetUnits().at(row)->GetResult();
}

void IRCalibWidget::EnableControls(bool on)
{
    // Apply depends on the selected pair, Export on whether at least one pair is calibrated. With
    // pair 0 calibrated and pair 1 selected, Export is enabled and Apply is not.
    const IRCalibUnit::Result *selected = GetSelectedResult();
    const QList<IRCalibUnit *> &units = Manager()->GetUnits();
    const bool anyCalibrated =
        std::any_of(units.begin(), units.end(), [](const IRCalibUnit *unit) { return unit->GetResult().calibrated; });
    for (QPushButton *button : {m_import, m_calib, m_convertButton})
        button->setEnabled(on);
    m_apply->setEnabled(on && selected && selected->calibrated);
    m_export->setEnabled(on && anyCalibrated);
}

void IRCalibWidget::ShowResult()
{
    const IRCalibUnit::Result *result = GetSelectedResult();
    // Clearing the text keeps the matrix of a previously selected pair from standing beside an
    // uncalibrated one.
    if (!result || !result->calibrated) {
        m_text->setPlainText(QString());
        return;
    }
    QString text = QStringLiteral("IR Matrix Result:\r\n\r\n");
    for (int row = 0; row < IRCalibUnit::MatrixRows; ++row) {
        // Entries are stored row by row: row 1, column 2 is entry 6. Each number is right-aligned
        // in 8 characters, so 1000 gets four leading spaces.
        for (int column = 0; column < IRCalibUnit::MatrixColumns; ++column)
            text += QStringLiteral("%1").arg(result->matrix[row * 4 + column], 8);
        text += QStringLiteral("\r\n");
    }
    m_text->setPlainText(text);
}

// The row must exist before this call, since setItem does not create it. The table owns the new
// items and deletes those they replace.
void IRCalibWidget::FillRow(int row, const IRCalibUnit &unit)
{
    m_table->setItem(row, COL_DELETE, Icon(":/res/del.ico"));
    m_table->setItem(row, COL_WITH_IR, new QTableWidgetItem(unit.GetWithIrRaw()->GetName()));
    m_table->setItem(row, COL_SWAP, Icon(":/res/swap.ico"));
    m_table->setItem(row, COL_WITHOUT_IR, new QTableWidgetItem(unit.GetWithoutIrRaw()->GetName()));
    m_table->setItem(row, COL_ROI, Icon(":/res/roi.ico"));
    TbxFormFit::FitTable(*m_table, false);
}

void IRCalibWidget::OnClickAddRawPair()
{
    // An irPattern of -1 means that no IR position has been chosen; the pair is refused before the
    // RAW list is looked at.
    if (Raws()->m_rawOptions.irPattern == -1) {
        ShadingPages::Warn(QStringLiteral("In order to use RGBIR calibration tool, you need to specify the position "
                                          "of IR component in the RAW options."));
        return;
    }
    // The charts are gathered in the order of the RAW list, not of selection, and handed to
    // AddUnit in that order. The SW column exchanges the two afterwards.
    QList<TbxCalibRaw *> charts;
    for (TbxCalibRaw *raw : Raws()->m_raws) {
        if (raw->IsSelected() && raw->GetScene() == TbxCalibRaw::SCENE_CHART24)
            charts << raw;
    }
    if (charts.size() != 2) {
        ShadingPages::Warn(QStringLiteral("Please select 2 RAWs marked as 'Color Check 24' scene."));
        return;
    }
    IRCalibManager *manager = Manager();
    IRCalibUnit *unit = manager->AddUnit(charts.at(0), charts.at(1));
    if (!unit) {
        ShadingPages::Warn(manager->GetLastError());
        return;
    }
    // The row is added at the end, and only once the manager has accepted the unit; a refused pair
    // leaves the table as it was.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    FillRow(row, *unit);
}

void IRCalibWidget::OnClickCalib()
{
    if (Manager()->GetUnits().isEmpty()) {
        ShadingPages::Warn(QStringLiteral("You need to import raw pairs in order to do IR calibration."));
        return;
    }
    // The busy count belongs to the RAW manager, so work started elsewhere can hold back the
    // calibration too.
    if (Raws()->GetBusyCount() > 0) {
        ShadingPages::Warn(ShadingPages::BusyText);
        return;
    }
    // Both steps come before the start, so they are in force whenever OnIrCalcFinish runs and
    // undoes them.
    EnableControls(false);
    Raws()->IncreaseBusy();
    Manager()->StartCalibration();
}

// Counterpart of OnClickCalib: success and failure both have to reach the last two calls, or the
// buttons would stay disabled and the busy count raised. A failed fit leaves the shown text alone.
// The return value is not used by the signal connection.
int IRCalibWidget::OnIrCalcFinish(bool success)
{
    if (success) {
        ShowResult();
        ShadingPages::Inform(QStringLiteral("The IR is calibrated successfully."));
    } else {
        ShadingPages::Fail(QStringLiteral("Failed to calibrate IR: %1").arg(Manager()->GetLastError()));
    }
    EnableControls(true);
    Raws()->DecreaseBusy();
    return 0;
}

void IRCalibWidget::OnClickApply()
{
    IRCalibManager *manager = Manager();
    // The request exists before it is known whether the write starts. If ApplyToBoard accepts,
    // OnCommunicationFinish takes over; if it refuses, the request is deleted here.
    CommRequest *request = ShadingPages::NewBoardRequest(this, SLOT(OnCommunicationFinish()));
    if (manager->ApplyToBoard(request, GetSelectedResult())) {
        EnableControls(false);
        Raws()->IncreaseBusy();
        return;
    }
    delete request;
    // A refusal with an empty error text ends without a message.
    if (!manager->GetLastError().isEmpty())
        ShadingPages::Fail(manager->GetLastError());
}

void IRCalibWidget::OnCommunicationFinish()
{
    // The page is released before the sender is examined, so the early return below cannot leave
    // the busy count raised.
    EnableControls(true);
    Raws()->DecreaseBusy();
    auto *request = qobject_cast<CommRequest *>(sender());
    if (!request)
        return;
    if (request->GetLastResult() == CommRequest::RESULT_FAILED)
        ShadingPages::Fail(QStringLiteral("Failed to apply IR matrix to the board!"));
    else
        ShadingPages::Inform(QStringLiteral("Successfully applied IR matrix to the board."));
    // deleteLater instead of delete: the request is the sender of the signal being handled and
    // must outlive this slot.
    if (request->IsProxy())
        request->deleteLater();
}

void IRCalibWidget::OnClickExport()
{
    // The string carries the suggested name into the dialog and the chosen path out of it. The
    // time stamp has 14 digits down to the second, so exports made in different seconds get
    // different suggestions.
    QString path =
        QStringLiteral("IR_Matrix_%1.txt").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(QStringLiteral("txt"), QStringLiteral("Text Files (*.txt)"), path);
    if (path.isEmpty())
        return;
    if (Manager()->ExportMatrixText(path))
        ShadingPages::Inform(QStringLiteral("Successfully written IR matrix to the file."));
    else
        ShadingPages::Fail(QStringLiteral("Failed to write IR data to the specified file.Maybe the path is invalid, or "
                                          "used by another application."));
}

void IRCalibWidget::OnClickedButtonIrcalibConvert()
{
    if (Raws()->m_raws.isEmpty()) {
        TbxMessageBox::Information(QStringLiteral("Notice     "),
                                   QStringLiteral("Can't Convert the IR RawFile! \r\n Please Load Raw file first."),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // The dialog is created on first use and then kept, with the page as its owner. It has no
    // parent widget and is not modal, so its RAW selection is refreshed on each click in case the
    // list has changed.
    if (!m_convert)
        m_convert = std::make_unique<IRCalibConvertDlg>();
    m_convert->RefreshRawSel();
    m_convert->showNormal();
    m_convert->activateWindow();
    m_convert->raise();
}

void IRCalibWidget::ShowRoiDialog(IRCalibUnit &unit)
{
    // The patch means are computed again only after the dialog is accepted, since OK is what
    // stores new placements.
    IRCalibROIDlg dialog(&unit);
    if (TbxDialogSeam::RunModal(dialog))
        unit.ComputeComponentValues();
}

void IRCalibWidget::OnClickItemButton(QTableWidgetItem *item)
{
    if (!item || item->tableWidget() != m_table)
        return;
    const int row = item->row();
    IRCalibManager *manager = Manager();
    // A row without a unit gives null: no action runs, and only the text and buttons are
    // refreshed.
    IRCalibUnit *unit = row < manager->GetUnits().size() ? manager->GetUnits().at(row) : nullptr;
    if (unit) {
        switch (item->column()) {
        case COL_DELETE:
            // Neither unit nor item may be used after this case: the unit has left the manager's
            // list, and removeRow deletes the row's items.
            manager->RemoveUnitAt(row);
            m_table->removeRow(row);
            break;
        case COL_SWAP:
            // The matrix stays with the unit, so only the two names change in the table; the means
            // are not computed again here.
            unit->SwapRaws();
            m_table->item(row, COL_WITH_IR)->setText(unit->GetWithIrRaw()->GetName());
            m_table->item(row, COL_WITHOUT_IR)->setText(unit->GetWithoutIrRaw()->GetName());
            TbxFormFit::FitTable(*m_table, false);
            break;
        case COL_ROI:
            ShowRoiDialog(*unit);
            break;
        default:
            break;
        }
    }
    // Reached for the name columns too, where a click does no more than select the pair.
    ShowResult();
    EnableControls(true);
}

// Removal asked for by the manager's signal: the unit and its row go together, which keeps the
// later rows on their units.
void IRCalibWidget::OnQueryRemoveUnit(int index)
{
    Manager()->RemoveUnitAt(index);
    m_table->removeRow(index);
}

void IRCalibWidget::RefreshRawList()
{
    // Rebuilds the table from the manager's list after a configuration is loaded. Removing from
    // the end leaves the remaining row numbers unchanged.
    while (m_table->rowCount() > 0)
        m_table->removeRow(m_table->rowCount() - 1);
    const QList<IRCalibUnit *> &units = Manager()->GetUnits();
    // The rows have to exist before FillRow can place items in them.
    m_table->setRowCount(units.size());
    for (int row = 0; row < units.size(); ++row)
        FillRow(row, *units.at(row));
}

void IRCalibWidget::OnReportSelChanged()
{
    ShowResult();
    EnableControls(true);
}
