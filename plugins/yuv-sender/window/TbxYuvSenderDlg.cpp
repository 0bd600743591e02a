/*
 * Runs the window that edits the shared list of YUV files and starts sends and flushes. The list
 * singleton holds the data and the table shows it, row i standing for file i; after a change to
 * the list the table is rebuilt by RefreshTable or, on deletion, loses the same rows.
 * SyncCheckStates copies the check boxes into the list before a send, a move or an addition. A
 * started send or flush disables the controls, and the finish signals connected in Init report the
 * result and enable them again.
 */
#include "window/TbxYuvSenderDlg.h"

#include "file/TbxYuvFile.h"
#include "file/TbxYuvFileList.h"
#include "options/TbxYuvOptionsDlg.h"
#include "transfer/TbxYuvSendComm.h"

#include "model/TbxDebugManager.h"
#include "util/TbxFormFit.h"
#include "util/QFileDialogEx.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "widgets/TransferProgress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace TbxYuv {

namespace {

constexpr int kColumns = 11;
// One row more than kMaxFiles, so a list of up to that many files leaves at least one blank row.
constexpr int kMinRows = 21;
constexpr int kColFile = 1, kColPipe = 2, kColChn = 3, kColStart = 8, kColEnd = 9, kColGop = 10;
constexpr quint32 kMaxRoute = 7;
constexpr quint32 kMaxFiles = 20;
// Index of Stitch in kSendTargets; reordering the names means changing this too.
constexpr int kStitchTarget = 2;
const int kColumnWidths[kColumns] = {25, 470, 70, 45, 85, 70, 70, 75, 60, 50, 50};
const char *const kHeaders[kColumns] = {"", "FileName", "Pipe/Grp", "Chn", "Size", "BitWidth", "PixelType",
                                        "VideoType", "F.Start", "F.End", "F.Gop"};
const char *const kBitWidthNames[] = {"8bits", "10bits"};
const char *const kPixelTypeNames[] = {"422p", "420p", "422sp", "420sp", "400"};
const char *const kVideoTypeNames[] = {"linear", "64x16", "16x8", "linearDis"};
// The position of a name is the target number passed to SendYuv, so the order must match the
// sender's address table.
const char *const kSendTargets[] = {"VI", "VPSS", "Stitch", "VENC", "MCF"};

QString Tr(const char *text) { return QCoreApplication::translate("TbxYuvSenderDlg", text); }

template <size_t N>
QString Name(const char *const (&names)[N], quint32 value)
{
    return value < N ? QLatin1String(names[value]) : QString::number(value);
}

// The number a file's cell of an editable column shows: frames counted from 1.
QString CellNumber(const TbxYuvFile &file, int col)
{
    switch (col) {
    case kColPipe:
        return QString::number(file.GetPipe());
    case kColChn:
        return QString::number(file.GetChn());
    case kColStart:
        // Widened before adding 1, since the largest 32-bit frame number would wrap round to 0.
        return QString::number(quint64(file.GetStartFrame()) + 1);
    case kColEnd:
        return QString::number(quint64(file.GetEndFrame()) + 1);
    default:
        return QString::number(file.GetGop());
    }
}

} // namespace

// Sets the format offered for the first file that needs one: 1920x1080 and, with pixel format 3,
// 420sp. Signals of the sender reach the window only after Init has run.
TbxYuvSenderDlg::TbxYuvSenderDlg()
    : QMainWindow(nullptr)
{
    lastOptions = {};
    lastOptions.width = 1920;
    lastOptions.height = 1080;
    lastOptions.pixelFormat = 3;
    SetupForm();
    // A send or flush does not outlive the window: closing it cancels as Cancel does.
    work = new TbxWindowWork(
        this, [] { return TbxYuvSendComm::GetInstance().IsBusy(); }, [] { TbxYuvSendComm::GetInstance().Cancel(); });
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
}

// Builds the widgets in the order they stack in the side column. The object names are part of the
// wiring: connectSlotsByName joins the widget named btnDelete to on_btnDelete_clicked, so renaming
// one side alone cuts the connection.
void TbxYuvSenderDlg::SetupForm()
{
    setObjectName(QStringLiteral("TbxYuvSenderDlg"));
    setWindowTitle(Tr("Tbx YUV Utilities"));
    resize(1280, 678);
    setMinimumSize(1280, 600);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);

    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    table = new QTableWidget(kMinRows, kColumns, central);
    table->setObjectName(QStringLiteral("tabYuvList"));
    table->setFont(font);
    QStringList headers;
    for (const char *header : kHeaders)
        headers << Tr(header);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setMinimumSectionSize(40);
    grid->addWidget(table, 0, 0);

    auto *side = new QVBoxLayout;
    auto button = [this, central, side](const char *name, const char *text) {
        auto *created = new QPushButton(Tr(text), central);
        created->setObjectName(QLatin1String(name));
        side->addWidget(created);
        return created;
    };
    auto check = [central, side](const char *name, const char *text) {
        auto *created = new QCheckBox(Tr(text), central);
        created->setObjectName(QLatin1String(name));
        side->addWidget(created);
        return created;
    };
    btnAddYuv = button("btnAddYuv", "Add YUV File");
    btnDeSelectAll = button("btnDeSelectAll", "Deselect All");
    btnMoveUp = button("btnMoveUp", "Move UP");
    btnMoveDown = button("btnMoveDown", "Move Down");
    btnDelete = button("btnDelete", "Delete");
    btnDeleteAll = button("btnDeleteAll", "Delete All");
    side->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *label = new QLabel(Tr("Send To\uFF1A"), central);
    label->setObjectName(QStringLiteral("label"));
    side->addWidget(label);
    cbSendTo = new QComboBox(central);
    cbSendTo->setObjectName(QStringLiteral("cbSendTo"));
    for (const char *target : kSendTargets)
        cbSendTo->addItem(QLatin1String(target));
    side->addWidget(cbSendTo);
    chkStitchFlag = check("chkStitchFlag", "StitchFlag");
    chkSnapMode = check("chkSnapMode", "SnapMode");
    chkLoopStat = check("chkLoopStat", "Loop");
    // setChecked does not emit clicked, so loopFlag gets nothing from this line and must start
    // with the same value by itself.
    chkLoopStat->setChecked(true);
    btnSendYuv = button("btnSendYuv", "Send");
    btnFlush = button("btnFlush", "Flush");
    btnCancel = button("btnCancel", "Cancel");
    grid->addLayout(side, 0, 1);
    setCentralWidget(central);
    setStatusBar(new QStatusBar(this));
    progress = new TransferProgress(statusBar());
    statusBar()->addPermanentWidget(progress, 1);
    // Comes last because it searches the children that exist by now. Filling cbSendTo above
    // therefore runs no slot.
    QMetaObject::connectSlotsByName(this);
}

// Unique connections let this run again without doubling the messages of the shared sender.
void TbxYuvSenderDlg::Init()
{
    InitTable();
    TbxYuvSendComm &comm = TbxYuvSendComm::GetInstance();
    connect(&comm, SIGNAL(MsgSendYuvFinish(bool)), this, SLOT(OnSendYuvFinish(bool)), Qt::UniqueConnection);
    connect(&comm, SIGNAL(MsgFlushYuvFinish(bool)), this, SLOT(OnFlushYuvFinish(bool)), Qt::UniqueConnection);
    connect(&comm, SIGNAL(MsgSendProgress(quint32, quint32)), progress, SLOT(OnProgress(quint32, quint32)),
            Qt::UniqueConnection);
    comm.Init();
}

void TbxYuvSenderDlg::paintEvent(QPaintEvent *event)
{
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

void TbxYuvSenderDlg::InitTable()
{
    for (int c = 0; c < kColumns; ++c)
        table->setColumnWidth(c, kColumnWidths[c]);
    table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section {background-color:white; border:none; border-right:1px solid gray;}"));
    table->setStyleSheet(QStringLiteral("selection-background-color:rgb(0, 85, 255)"));
    table->verticalHeader()->setVisible(false);
    table->setRowCount(kMinRows);
    FitColumns();
}

void TbxYuvSenderDlg::FitColumns()
{
    // Across, the list is as wide as its columns: the file column takes the room the others leave
    // and elides a long name, which its tooltip holds whole.
    const QList<int> widths(std::begin(kColumnWidths), std::end(kColumnWidths));
    TbxFormFit::FitColumnsAcross(*table, kColFile, widths);
}

// The signal is cut while rows are filled, because setItem emits cellChanged and OnTableValChanged
// would treat each new cell as an edit. Emptying the table also drops the selection, so callers
// that need one select a row afterwards.
void TbxYuvSenderDlg::RefreshTable()
{
    disconnect(table, SIGNAL(cellChanged(int, int)), this, SLOT(OnTableValChanged(int, int)));
    table->setRowCount(0);
    FillTable();
    connect(table, SIGNAL(cellChanged(int, int)), this, SLOT(OnTableValChanged(int, int)));
}

void TbxYuvSenderDlg::FillTable()
{
    const TbxYuvFileList &list = TbxYuvFileList::GetInstance();
    for (quint32 i = 0; i < list.Count(); ++i) {
        if (const TbxYuvFile *file = list.At(i))
            AddTableRow(int(i), *file);
    }
    // Pads with blank rows: 3 files give 3 filled rows and 18 empty ones. A longer list keeps just
    // its own rows.
    if (list.Count() <= kMaxFiles)
        table->setRowCount(kMinRows);
    FitColumns();
}

void TbxYuvSenderDlg::AddTableRow(int row, const TbxYuvFile &file)
{
    table->insertRow(row);
    auto *box = new QCheckBox(table);
    // The box gets its state before it is connected, so building a row does not call
    // HandleTheSelectChange.
    box->setChecked(file.GetCheckState() != 0);
    connect(box, SIGNAL(stateChanged(int)), this, SLOT(HandleTheSelectChange()));
    table->setCellWidget(row, 0, box);
    const TbxYUVData::YUVHead *head = file.GetHead();
    const QString texts[kColumns] = {QString(),
                                     file.GetFileName(),
                                     QString::number(file.GetPipe()),
                                     QString::number(file.GetChn()),
                                     QStringLiteral("%1x%2").arg(head->width).arg(head->height),
                                     Name(kBitWidthNames, head->bitDepth),
                                     Name(kPixelTypeNames, head->pixelFormat),
                                     Name(kVideoTypeNames, head->compactMode),
                                     QString::number(quint64(file.GetStartFrame()) + 1),
                                     QString::number(quint64(file.GetEndFrame()) + 1),
                                     QString::number(file.GetGop())};
    for (int c = 1; c < kColumns; ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        if (c != kColPipe && c != kColChn && c < kColStart)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setToolTip(texts[c]); // a narrowed column elides it
        table->setItem(row, c, item);
    }
}

QCheckBox *TbxYuvSenderDlg::RowBox(int row) const { return qobject_cast<QCheckBox *>(table->cellWidget(row, 0)); }

// Stores 2 for checked and 0 for unchecked, as in Qt::CheckState. Rebuilt rows take their boxes
// from these states, so this must run before a rebuild, or a tick the list has missed would be
// lost.
void TbxYuvSenderDlg::SyncCheckStates()
{
    const TbxYuvFileList &list = TbxYuvFileList::GetInstance();
    for (quint32 i = 0; i < list.Count(); ++i) {
        if (const QCheckBox *box = RowBox(int(i)))
            list.At(i)->SetCheckState(box->isChecked() ? 2 : 0);
    }
}

// Finds the row from where the box stands, since rows move when others are deleted and the box
// keeps no index. Box and indexAt share the viewport's coordinates. A position outside the rows
// gives -1 and is ignored.
void TbxYuvSenderDlg::HandleTheSelectChange()
{
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box)
        return;
    const int row = table->indexAt(box->frameGeometry().topLeft()).row();
    if (TbxYuvFile *file = TbxYuvFileList::GetInstance().At(quint32(row)); file && row >= 0)
        file->SetCheckState(box->isChecked() ? 2 : 0);
}

// Turns a typed value into one within the limits, then shows what the file holds. A setText that
// changes the text emits cellChanged and re-enters this slot; that ends because the second pass
// writes the same text, which emits nothing.
void TbxYuvSenderDlg::OnTableValChanged(int row, int col)
{
    QTableWidgetItem *item = table->item(row, col);
    if (!item)
        return;
    TbxYuvFile *file = row >= 0 ? TbxYuvFileList::GetInstance().At(quint32(row)) : nullptr;
    if (!file) {
        // A blank row has no file, so what was typed is removed. The test for empty text ends the
        // nested call this sets off.
        if (!item->text().isEmpty())
            item->setText(QString());
        return;
    }
    if (col != kColPipe && col != kColChn && col != kColStart && col != kColEnd && col != kColGop)
        return;
    qint64 read = 0;
    QString error;
    const TbxFiniteNumber::Field field(QStringLiteral("%1 of row %2").arg(QLatin1String(kHeaders[col])).arg(row + 1));
    if (!TbxFiniteNumber::ReadWholeIn(item->text(), 0, UINT32_MAX, field, read, error)) {
        // The cell shows the file's value again before the message.
        item->setText(CellNumber(*file, col));
        Warn(error);
        return;
    }
    quint32 value = quint32(read);
    switch (col) {
    case kColPipe:
        file->SetPipe(std::min(value, kMaxRoute));
        break;
    case kColChn:
        file->SetChn(std::min(value, kMaxRoute));
        break;
    case kColStart:
        // Typed frames count from 1, stored ones from 0. With a stored end of 9, typing 15 is cut
        // to 10 and stores 9; typing 0 is raised to 1 and stores 0.
        value = std::min(quint64(value), quint64(file->GetEndFrame()) + 1);
        file->SetStartFrame(std::max(value, 1u) - 1);
        break;
    case kColEnd:
        // An end before the start is moved to the start: with a stored start of 4, typing 3 stores
        // 4, shown as 5, while typing 8 stores 7. A typed 0 always falls in the first case, so
        // value - 1 cannot wrap.
        file->SetEndFrame(quint64(value) < quint64(file->GetStartFrame()) + 1 ? file->GetStartFrame() : value - 1);
        break;
    default:
        file->SetGop(value == 0 ? 1 : value);
        break;
    }
    item->setText(CellNumber(*file, col));
    if (col == kColStart || col == kColEnd) {
        if (QTableWidgetItem *gop = table->item(row, kColGop))
            gop->setText(CellNumber(*file, kColGop));
    }
}

// Stays silent once the window is closed, since closing cancels a running send and its end still
// reaches the finish slot. Fail and Inform keep the same rule.
void TbxYuvSenderDlg::Warn(const QString &text)
{
    if (!work->IsClosed())
        TbxMessageBox::Warning(Tr("Warning"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxYuvSenderDlg::Fail(const QString &text)
{
    if (!work->IsClosed())
        TbxMessageBox::Error(Tr("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxYuvSenderDlg::Inform(const QString &text)
{
    if (!work->IsClosed())
        TbxMessageBox::Information(Tr("Information"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxYuvSenderDlg::on_btnAddYuv_clicked()
{
    std::vector<QString> paths;
    const int result = QFileDialogEx::CallMultiOpen(QStringLiteral(".yuv"), QStringLiteral("YUV Files (*.yuv)|*.yuv||"),
                                                    paths, kMaxFiles);
    if (result < 0) {
        Warn(Tr("Failed to call file selection dialog!"));
        return;
    }
    if (result != 1)
        return;
    SyncCheckStates();
    AddYuvFiles(paths);
    RefreshTable();
    SelectRow(0);
}

// Opens each path and appends what can be used; a file that fails or is refused is destroyed and
// the loop goes on. Files that need options go to the dialog until one is accepted with apply-all:
// if that is the second of five such files, the last three take its options without a dialog.
// batch is local, so the next call asks again.
void TbxYuvSenderDlg::AddYuvFiles(const std::vector<QString> &paths)
{
    bool batch = false;
    TbxYuvFileList &list = TbxYuvFileList::GetInstance();
    // A file is taken with its whole frames; a remainder after them is named.
    const auto take = [this, &list](std::unique_ptr<TbxYuvFile> file) {
        const QString remark = file->SizeRemark();
        if (!remark.isEmpty())
            Warn(remark);
        list.Append(std::move(file));
    };
    for (const QString &path : paths) {
        auto file = std::make_unique<TbxYuvFile>();
        bool needsOptions = true;
        if (!file->Open(path, needsOptions)) {
            Fail(Tr("Failed to open file '%1'!").arg(path));
            continue;
        }
        if (!file->GetNameError().isEmpty())
            Warn(Tr("The name of '%1' does not give its route: %2").arg(path, file->GetNameError()));
        if (!needsOptions) {
            take(std::move(file));
            continue;
        }
        if (batch) {
            file->ApplyOptions(lastOptions);
            if (!file->IsValid()) {
                Warn(Tr("The file's size is not large enough for even a single frame."));
                continue;
            }
            take(std::move(file));
            continue;
        }
        TbxYuvOptionsDlg dialog(this, file.get(), lastOptions);
        const bool accepted = TbxDialogSeam::RunModal(dialog, this) && dialog.result() == QDialog::Accepted;
        lastOptions = dialog.options;
        if (!accepted)
            continue;
        if (dialog.IsApplyAll()) {
            // The batch copies the head the file ended up with, so this replaces the dialog's
            // options taken above.
            lastOptions = *file->GetHead();
            batch = true;
        }
        take(std::move(file));
    }
}

void TbxYuvSenderDlg::SelectRow(int row)
{
    if (row >= 0 && row < table->rowCount())
        table->selectRow(row);
}

// A selected row without items gives -1, just like no selection. With several rows selected, the
// row of the first reported item counts.
int TbxYuvSenderDlg::GetSelectedRow() const
{
    const QList<QTableWidgetItem *> items = table->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

void TbxYuvSenderDlg::on_btnMoveUp_clicked() { MoveSelected(-1); }

void TbxYuvSenderDlg::on_btnMoveDown_clicked() { MoveSelected(1); }

// step is -1 for up and 1 for down. If the list reports no move, the same row is selected again;
// after a move the rebuild has dropped the selection, so it is set at the new place.
void TbxYuvSenderDlg::MoveSelected(int step)
{
    int row = GetSelectedRow();
    if (row < 0) {
        Warn(Tr("No yuv file is selected."));
        return;
    }
    SyncCheckStates();
    TbxYuvFileList &list = TbxYuvFileList::GetInstance();
    if (step < 0 ? list.MoveUp(quint32(row)) : list.MoveDown(quint32(row))) {
        RefreshTable();
        row += step;
    }
    SelectRow(row);
}

void TbxYuvSenderDlg::on_btnDelete_clicked()
{
    TbxYuvFileList &list = TbxYuvFileList::GetInstance();
    const int selected = GetSelectedRow();
    if (selected < 0 || quint32(selected) >= list.Count()) {
        Warn(Tr("No yuv file is selected."));
        return;
    }
    SyncCheckStates();
    std::vector<int> rows;
    // Collected from the bottom up before anything is removed: with rows 1 and 3 selected, 3 goes
    // first and 1 keeps its place. List and table then lose the same row in each step, which keeps
    // row i on file i.
    for (int row = table->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem *name = table->item(row, 1);
        if (name && name->isSelected())
            rows.push_back(row);
    }
    for (int row : rows) {
        list.RemoveAt(quint32(row));
        table->removeRow(row);
    }
    if (list.Count() > 0)
        SelectRow(std::min(selected, int(list.Count()) - 1));
}

void TbxYuvSenderDlg::on_btnDeleteAll_clicked()
{
    TbxYuvFileList::GetInstance().Clear();
    RefreshTable();
}

// The button's text names what the next click will do. allChecked follows this button, not ticks
// set by hand, and an empty list leaves it alone.
void TbxYuvSenderDlg::on_btnDeSelectAll_clicked()
{
    const TbxYuvFileList &list = TbxYuvFileList::GetInstance();
    if (list.Count() == 0)
        return;
    allChecked = !allChecked;
    btnDeSelectAll->setText(allChecked ? Tr("Deselect All") : Tr("Select All"));
    for (quint32 i = 0; i < list.Count(); ++i) {
        list.At(i)->SetCheckState(allChecked ? 2 : 0);
        if (QCheckBox *box = RowBox(int(i)))
            box->setChecked(allChecked);
    }
}

void TbxYuvSenderDlg::on_cbSendTo_currentIndexChanged(int index)
{
    if (index == kStitchTarget) {
        stitchFlag = true;
        chkStitchFlag->setChecked(true);
    }
}

// A tick holds only while Stitch is the target; otherwise the box is cleared again. setChecked
// emits no clicked, so this does not call itself.
void TbxYuvSenderDlg::on_chkStitchFlag_clicked(bool checked)
{
    stitchFlag = checked && cbSendTo->currentIndex() == kStitchTarget;
    chkStitchFlag->setChecked(stitchFlag);
}

void TbxYuvSenderDlg::on_chkLoopStat_clicked(bool checked) { loopFlag = checked; }

void TbxYuvSenderDlg::on_btnSendYuv_clicked()
{
    SyncCheckStates();
    if (TbxYuvFileList::GetInstance().CheckedCount() == 0) {
        Warn(Tr("No yuv file instances checked."));
        return;
    }
    // One past the last target, a value SendYuv rejects, in case the text matches no name.
    quint32 target = quint32(std::size(kSendTargets));
    for (quint32 t = 0; t < std::size(kSendTargets); ++t) {
        if (cbSendTo->currentText() == QLatin1String(kSendTargets[t]))
            target = t;
    }
    TbxYuvSendComm &comm = TbxYuvSendComm::GetInstance();
    // Disabling after the call is early enough: SendYuv only starts the task, and the end signal
    // comes from a later call in this thread.
    if (comm.SendYuv(target, stitchFlag ? 1 : 0, loopFlag, chkSnapMode->isChecked())) {
        SetControlsEnabled(false);
        progress->OnProgress(0, 0);
    }
    else
        Warn(comm.GetErrorMessage());
}

void TbxYuvSenderDlg::on_btnFlush_clicked()
{
    TbxYuvSendComm &comm = TbxYuvSendComm::GetInstance();
    if (comm.FlushYuv())
        SetControlsEnabled(false);
    else
        Warn(comm.GetErrorMessage());
}

// For a running send the finish slot runs inside this call, as sender and window share a thread,
// so the end has been handled when Cancel returns.
void TbxYuvSenderDlg::on_btnCancel_clicked() { TbxYuvSendComm::GetInstance().Cancel(); }

// The controls come back last, after the messages and the folder choice. Pictures that are not
// saved stay with the sender until the next transfer starts. A cancel arrives with false too, so
// WasCancelled separates it from a failure.
void TbxYuvSenderDlg::OnSendYuvFinish(bool bRet)
{
    progress->OnEnded();
    TbxYuvSendComm &comm = TbxYuvSendComm::GetInstance();
    if (bRet) {
        QString folder;
        if (comm.HasJpegData() && !work->IsClosed() && QFileDialogEx::CallPickFolder(folder) == 1) {
            if (comm.SaveJpegFiles(folder))
                Inform(Tr("Successfully saved JPEG files."));
            else
                Fail(comm.GetErrorMessage());
        }
        Inform(Tr("Successfully sent yuv data to the device."));
    } else if (comm.WasCancelled()) {
        Inform(comm.GetErrorMessage());
    } else {
        Fail(comm.GetErrorMessage());
    }
    SetControlsEnabled(true);
}

void TbxYuvSenderDlg::OnFlushYuvFinish(bool bRet)
{
    if (bRet)
        Inform(Tr("Successfully flushed."));
    else
        Fail(TbxYuvSendComm::GetInstance().GetErrorMessage());
    SetControlsEnabled(true);
}

// btnCancel is left out so that a running send can be stopped. The table and the list buttons are
// included because the transfer works on the listed files themselves.
void TbxYuvSenderDlg::SetControlsEnabled(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{table, btnAddYuv, btnMoveUp, btnMoveDown, btnDelete,
                                                             btnDeleteAll, btnDeSelectAll, cbSendTo, chkStitchFlag,
                                                             chkLoopStat, chkSnapMode, btnSendYuv, btnFlush})
        control->setEnabled(enabled);
}

} // namespace TbxYuv
