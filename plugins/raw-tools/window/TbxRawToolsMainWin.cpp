/*
 * Builds a window that lists RAW files as jobs and sends the checked ones to the device, or
 * flushes it, through a shared sender. The job records live in the shared manager and the table is
 * only a view: table row i shows job i, so code that adds, moves or deletes jobs must bring the
 * table back in step. Edits in number cells go to the record, and the cell is then rewritten from
 * what the record kept. Initialize has to run after construction, since it fills the source list
 * and connects the signals. Starting a send or flush disables most controls until the matching
 * finish signal enables them again.
 */
#include "window/TbxRawToolsMainWin.h"

#include "dialogs/TbxRawISPInfoDlg.h"
#include "dialogs/TbxRawOptionsDlg.h"
#include "names/TbxRawNames.h"
#include "record/TbxRawFileInst.h"
#include "record/TbxRawManager.h"
#include "send/TbxRawSendComm.h"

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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

namespace RawTools {

namespace {

constexpr int kColumns = 10;
constexpr int kMinRows = 21;
// Caps one pick in the file dialog, not the whole list: several picks can take the list past 20
// jobs, and FillTable handles that case.
constexpr int kMaxFiles = 20;
// These positions must agree with kHeaders, kColumnWidths and the texts array in InsertRawRow,
// which are all indexed by column.
constexpr int kColCheck = 0, kColFile = 1, kColPipe = 2, kColStart = 6, kColEnd = 7, kColGop = 8, kColInfo = 9;
const int kColumnWidths[kColumns] = {20, 460, 80, 80, 125, 60, 60, 50, 50, 40};
const char *const kHeaders[kColumns] = {"", "File", "Pipe", "Mode", "Size", "Bayer", "F.Start", "F.End", "F.Gop", "Info"};
// TbxComm::TbxSupportUiTypeE values asked about.
constexpr qint32 kSupportStitch = 5;
constexpr qint32 kSupportRawSource = 6;
constexpr qint32 kSupportSnapMode = 18;
// Raw source codes by device platform (rows 0 to 2) and source entry.
constexpr quint32 kRawSources[3][2] = {{1, 2}, {0, 1}, {0, 0}};

// The context is spelled out because free functions have no tr() of their own; it has to match the
// context used in the translation files.
QString Tr(const char *text) { return QCoreApplication::translate("TbxRawToolsMainWin", text); }

// The text a number cell of the job list shows for what the record holds.
QString StoredCellText(const TbxRawFileInst &record, int col)
{
    // Frames are stored from 0 and shown from 1, so a stored start of 0 reads "1". Widening to 64
    // bits before the addition keeps a stored 4294967295 from wrapping round to "0".
    switch (col) {
    case kColPipe:
        return QString::number(record.pipe);
    case kColStart:
        return QString::number(quint64(record.frameStart) + 1);
    case kColEnd:
        return QString::number(quint64(record.frameEnd) + 1);
    default:
        return QString::number(record.frameStep);
    }
}

bool Supports(qint32 feature)
{
    return TbxDebugManager::getInstance()->IsSupport(static_cast<TbxComm::TbxSupportUiTypeE>(feature));
}

TbxRawManager &Jobs() { return TbxRawManager::GetInstance(); }

TbxRawSendComm &Sender() { return TbxRawSendComm::GetInstance(); }

} // namespace

TbxRawToolsMainWin::TbxRawToolsMainWin()
    : QMainWindow(nullptr)
    , devicePlatform(TbxDebugManager::getInstance()->GetDevicePlatform())
{
    // The form comes first because it sets the plain title that the title call below reads back
    // through windowTitle().
    BuildForm();
    // A send or flush does not outlive the window: closing it cancels as Cancel does.
    work = new TbxWindowWork(this, [] { return Sender().IsBusy(); }, [] { Sender().Cancel(); });
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
}

// Open dialogs are ended first, since they work on records that ClearAll drops at the end. The
// sender is disconnected before Release so that a finish signal raised during the release cannot
// reach slots of a window being destroyed.
TbxRawToolsMainWin::~TbxRawToolsMainWin()
{
    if (openOptionsDialog)
        openOptionsDialog->OnCancel();
    if (openInfoDialog)
        openInfoDialog->Dismiss();
    disconnect(&Sender(), nullptr, this, nullptr);
    Sender().Release();
    Jobs().ClearAll();
}

// Creates the widgets and their layout without connecting any signal, so the initial states set
// here run no slot. Widgets appear in the side panel in the order of the calls.
void TbxRawToolsMainWin::BuildForm()
{
    setObjectName(QStringLiteral("TbxRawToolsMainWin"));
    setWindowTitle(Tr("Tbx RAW Utilities"));
    resize(1240, 680);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    tableWidget = new QTableWidget(kMinRows, kColumns, central);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    QStringList headers;
    for (const char *header : kHeaders)
        headers << Tr(header);
    tableWidget->setHorizontalHeaderLabels(headers);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget->horizontalHeader()->setHighlightSections(true);
    row->addWidget(tableWidget, 1);

    auto *panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("widget_2"));
    panel->setFixedWidth(150);
    auto *side = new QVBoxLayout(panel);
    // Adds each button to the panel layout as it is created; the panel owns it as its Qt parent.
    auto button = [panel, side](const char *name, const char *text) {
        auto *created = new QPushButton(Tr(text), panel);
        created->setObjectName(QLatin1String(name));
        created->setAutoDefault(true);
        side->addWidget(created);
        return created;
    };
    auto check = [panel, side](const char *name, const char *text) {
        auto *created = new QCheckBox(Tr(text), panel);
        created->setObjectName(QLatin1String(name));
        side->addWidget(created);
        return created;
    };
    btnAdd = button("btnAdd", "Add Raw File");
    btnDeselect = button("btnDeselect", "Deselect All");
    btnUp = button("btnUp", "Move Up");
    btnDown = button("btnDown", "Move Down");
    btnDel = button("btnDel", "Delete");
    btnDelAll = button("btnDelAll", "Delete All");
    side->addStretch();
    auto *label = new QLabel(Tr("RAW Sending:"), panel);
    label->setObjectName(QStringLiteral("label"));
    side->addWidget(label);
    cbWLF = check("cbWLF", "WdrLongFirst");
    cbStitch = check("cbStitch", "StitchFlag");
    cbIspInfo = check("cbIspInfo", "IspInfo");
    cbSnapMode = check("cbSnapMode", "SnapMode");
    cbMul = check("cbMul", "Multiple");
    auto *sourceRow = new QHBoxLayout;
    auto *sourceLabel = new QLabel(Tr("RawSource:"), panel);
    sourceLabel->setObjectName(QStringLiteral("label_2"));
    sourceRow->addWidget(sourceLabel);
    comSource = new QComboBox(panel);
    comSource->setObjectName(QStringLiteral("comSource"));
    sourceRow->addWidget(comSource);
    side->addLayout(sourceRow);
    cbLoop = check("cbLoop", "Loop");
    cbLoop->setChecked(true);
    btnSend = button("btnSend", "Send");
    btnFlush = button("btnFlush", "Flush");
    btnCancel = button("btnCancel", "Cancel");
    row->addWidget(panel);
    setCentralWidget(central);
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("statusbar"));
    setStatusBar(bar);
    progress = new TransferProgress(bar);
    bar->addPermanentWidget(progress, 1);
}

// The order matters: the source entries must exist before ApplyChipSupport can select entry 1, and
// the signals are connected last so that this setup does not trigger the change handlers.
bool TbxRawToolsMainWin::Initialize()
{
    InitTable();
    InitRawSource();
    ApplyChipSupport();
    Sender().Init();
    ConnectSignals();
    return true;
}

void TbxRawToolsMainWin::InitTable()
{
    for (int c = 0; c < kColumns; ++c)
        tableWidget->setColumnWidth(c, kColumnWidths[c]);
    tableWidget->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section {background-color:white; border:none; border-right:1px solid gray;}"));
    tableWidget->setStyleSheet(QStringLiteral("selection-background-color:rgb(0, 85, 255)"));
    tableWidget->verticalHeader()->setVisible(false);
    FitColumns();
}

void TbxRawToolsMainWin::FitColumns()
{
    // Across, the list is as wide as its columns: the file column takes the room the others leave
    // and elides a long name, which its tooltip holds whole.
    const QList<int> widths(std::begin(kColumnWidths), std::end(kColumnWidths));
    TbxFormFit::FitColumnsAcross(*tableWidget, kColFile, widths);
}

void TbxRawToolsMainWin::InitRawSource()
{
    comSource->addItem(QStringLiteral("FE"));
    // Entry 1 has a different name on platform 0. The position rather than the text is what
    // OnClickSend uses to look up the source code.
    comSource->addItem(devicePlatform == 0 ? QStringLiteral("BE") : QStringLiteral("USER"));
    comSource->setCurrentIndex(0);
}

// Locks or hides what the connected chip lacks. The two flags cleared here are kept because later
// code enables these controls again, and without them a finished send would unlock the source list
// on a chip that offers no choice.
void TbxRawToolsMainWin::ApplyChipSupport()
{
    if (!Supports(kSupportStitch)) {
        stitchSupported = false;
        cbStitch->setEnabled(false);
    }
    if (!Supports(kSupportRawSource)) {
        sourceChoiceSupported = false;
        comSource->setCurrentIndex(1);
        comSource->setEnabled(false);
    }
    if (!Supports(kSupportSnapMode))
        cbSnapMode->setVisible(false);
    // The combo box is not connected yet, so OnChangeSendFlag has not run and its rule for entry 0
    // is applied by hand. On a chip without source choice the index is 1 by now and the box stays
    // enabled.
    if (comSource->currentIndex() == 0)
        cbSnapMode->setEnabled(false);
}

void TbxRawToolsMainWin::ConnectSignals()
{
    connect(btnAdd, SIGNAL(released()), this, SLOT(OnClickAddRaw()));
    connect(btnUp, SIGNAL(released()), this, SLOT(OnClickMoveUp()));
    connect(btnDown, SIGNAL(released()), this, SLOT(OnClickMoveDown()));
    connect(btnDel, SIGNAL(released()), this, SLOT(OnClickDelete()));
    connect(btnDelAll, SIGNAL(released()), this, SLOT(OnClickClear()));
    connect(btnSend, SIGNAL(released()), this, SLOT(OnClickSend()));
    connect(btnFlush, SIGNAL(released()), this, SLOT(OnClickFlush()));
    connect(btnCancel, SIGNAL(released()), this, SLOT(OnBnClickedButtonRawutilsCancle()));
    connect(btnDeselect, SIGNAL(released()), this, SLOT(OnBnClickedButtonRawutilsSelAll()));
    connect(comSource, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeSendFlag(int)));
    connect(cbStitch, SIGNAL(stateChanged(int)), this, SLOT(OnClickedCheckRawutilsStichflag(int)));
    connect(cbMul, SIGNAL(stateChanged(int)), this, SLOT(OnClickedCheckRawutilsMultiflag(int)));
    // The sender is shared and can outlive the window, which is why the destructor disconnects it.
    // UniqueConnection keeps a second call from making the finish slots run twice per signal.
    connect(&Sender(), SIGNAL(MsgSendRawFinish(bool)), this, SLOT(OnSendRawFinish(bool)), Qt::UniqueConnection);
    connect(&Sender(), SIGNAL(MsgSendProgress(quint32, quint32)), progress, SLOT(OnProgress(quint32, quint32)),
            Qt::UniqueConnection);
    connect(&Sender(), SIGNAL(MsgFlushRawFinish(bool)), this, SLOT(OnFlushRawFinish(bool)), Qt::UniqueConnection);
}

void TbxRawToolsMainWin::paintEvent(QPaintEvent *event)
{
    // The title passed in is the one an earlier call returned, not the plain one from BuildForm.
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

void TbxRawToolsMainWin::keyPressEvent(QKeyEvent *event)
{
    // A main window, unlike a QDialog, does not close on Escape by itself.
    if (event->key() == Qt::Key_Escape)
        close();
}

void TbxRawToolsMainWin::WarnWindow(const QString &text)
{
    TbxMessageBox::Warning(Tr("Warning"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Returns the row of the first selected cell, or -1 when nothing is selected. The result can also
// be an empty filler row below the last job, so callers cannot take it for a valid job index.
int TbxRawToolsMainWin::GetSelectedRow() const
{
    // selectedItems() reports only cells that hold an item. Filler rows have none, so they are
    // found through the selection model instead.
    const QList<QTableWidgetItem *> items = tableWidget->selectedItems();
    if (!items.isEmpty())
        return items.first()->row();
    const QModelIndexList rows = tableWidget->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Rows outside the table are ignored, so callers may pass a row that no longer exists.
void TbxRawToolsMainWin::SelectRow(int row)
{
    if (row >= 0 && row < tableWidget->rowCount())
        tableWidget->selectRow(row);
}

// Writing a cell emits cellChanged and so enters OnTableValChanged again. Skipping equal text is
// what ends that chain: once cell and record agree, nothing more is written.
void TbxRawToolsMainWin::SetCellText(int row, int col, const QString &text)
{
    if (QTableWidgetItem *item = tableWidget->item(row, col)) {
        if (item->text() != text)
            item->setText(text);
    }
}

void TbxRawToolsMainWin::OnClickAddRaw()
{
    std::vector<QString> paths;
    const int result = QFileDialogEx::CallMultiOpen(kRawFileSuffix, kRawFileFilter, paths, kMaxFiles);
    if (result < 0) {
        TbxMessageBox::Error(Tr("Error"), Tr("Failed to call file selection dialog!"), QMessageBox::Ok,
                             QMessageBox::NoButton, this);
        return;
    }
    // Any other result that is not negative ends the action without a message and leaves the list
    // as it was.
    if (result != 1)
        return;
    AddRawFiles(paths);
    RefreshTable();
    SelectRow(0);
}

// Returns false when the file could not be loaded, after showing the reason. On success a message
// is only a notice, and askOptions tells the caller whether the user still has to supply the image
// options.
bool TbxRawToolsMainWin::LoadRawInst(TbxRawFileInst &record, const QString &path, bool &askOptions)
{
    QString message;
    askOptions = true;
    if (!record.Load(path, askOptions, message)) {
        TbxMessageBox::Error(Tr("Error"), message);
        return false;
    }
    if (!message.isEmpty())
        TbxMessageBox::Information(Tr("Tunebench"), message);
    return true;
}

// Each path takes one of three routes: the loaded file needs no options, it gets the options
// remembered from an earlier file of this pick, or the user is asked. A file that fails or is
// declined is skipped and the rest go on; its record is freed with the unique_ptr, while an
// accepted one is moved into the manager. The table is not touched here, so the caller has to
// refresh it.
void TbxRawToolsMainWin::AddRawFiles(const std::vector<QString> &paths)
{
    // Being local, the "apply to all" choice lasts for this pick only; the next pick asks again.
    bool remembered = false;
    TbxRawOptions options;
    for (const QString &path : paths) {
        auto record = std::make_unique<TbxRawFileInst>();
        bool ask = true;
        if (!LoadRawInst(*record, path, ask))
            continue;
        if (!ask) {
            Jobs().AddRawInst(std::move(record));
            continue;
        }
        if (remembered) {
            record->SetOptions(options.width, options.height, options.mode, options.bitDepth, options.bayer);
            QString message;
            if (!record->CheckFileSize(message)) {
                // The remembered options do not fit this file: it is not added.
                TbxMessageBox::Error(Tr("Error"), message);
                continue;
            }
            if (!record->hasIspInfo)
                record->InitFrameInfo();
            Jobs().AddRawInst(std::move(record));
            continue;
        }
        TbxRawOptionsDlg dialog(this);
        dialog.SetRawInfo(*record, lastOptions);
        // The dialog lives on the stack while its event loop runs. The pointer lets the destructor
        // cancel it if the window goes away meanwhile, and it must be cleared before the dialog
        // goes out of scope.
        openOptionsDialog = &dialog;
        const bool accepted = TbxDialogSeam::RunModal(dialog, this) && dialog.result() == QDialog::Accepted;
        openOptionsDialog = nullptr;
        if (!accepted)
            continue;
        if (dialog.IsApplyAll()) {
            options = {record->basic.width, record->basic.height, record->basic.bitDepth, record->bayer,
                       record->wdrMode, 0};
            remembered = true;
        }
        // Frame information is set up only for records without ISP info, and only now, once the
        // image options are settled.
        if (!record->hasIspInfo)
            record->InitFrameInfo();
        Jobs().AddRawInst(std::move(record));
    }
}

// Row must be the job's index in the manager, because the slots use the table row to find the
// record again.
void TbxRawToolsMainWin::InsertRawRow(int row, const TbxRawFileInst &record)
{
    tableWidget->insertRow(row);
    auto *box = new QCheckBox(tableWidget);
    // Set before the signal is connected, so that filling the row does not count as a click by the
    // user.
    box->setChecked(record.checked);
    connect(box, SIGNAL(stateChanged(int)), this, SLOT(HandleTheSelectChange()));
    tableWidget->setCellWidget(row, kColCheck, box);
    QString file = record.GetFileName();
    // Only the shown name changes: "a-b.raw" reads "a_b.raw" in the table while the record keeps
    // its own name.
    file.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString texts[kColumns] = {
        QString(),
        file,
        QString::number(record.pipe),
        NameAt(WdrModeNames(), record.wdrMode),
        QStringLiteral("%1x%2 (%3)").arg(record.basic.width).arg(record.basic.height).arg(NameAt(BitDepthNames(), record.basic.bitDepth)),
        NameAt(BayerNames(), record.bayer),
        QString::number(quint64(record.frameStart) + 1),
        QString::number(quint64(record.frameEnd) + 1),
        QString::number(record.frameStep),
        QString()};
    for (int c = kColFile; c < kColInfo; ++c) {
        auto *item = new QTableWidgetItem(texts[c]);
        // Pipe, start, end and step stay editable; the remaining text columns only display the
        // record.
        if (c != kColPipe && c != kColStart && c != kColEnd && c != kColGop)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setToolTip(texts[c]); // a narrowed column elides it
        tableWidget->setItem(row, c, item);
    }
    auto *info = new QPushButton(tableWidget);
    info->setMaximumHeight(27);
    connect(info, SIGNAL(released()), this, SLOT(OnClickInfoButton()));
    tableWidget->setCellWidget(row, kColInfo, info);
}

void TbxRawToolsMainWin::FillTable()
{
    for (int i = 0; i < Jobs().GetCount(); ++i) {
        if (const TbxRawFileInst *record = Jobs().GetRawInst(i))
            InsertRawRow(i, *record);
    }
    // Pads a short list with empty rows: 3 jobs still give 21 rows. With 25 jobs the table keeps
    // its 25 rows, since setting 21 would cut off the last four.
    if (Jobs().GetCount() <= kMaxFiles)
        tableWidget->setRowCount(kMinRows);
    FitColumns();
}

// Rebuilds every row from the manager, which loses the selection, so callers select a row
// afterwards. The table is disconnected while it is filled because each setItem emits cellChanged,
// which would be handled as if the user had typed it. Disconnecting first also leaves exactly one
// connection after each refresh.
void TbxRawToolsMainWin::RefreshTable()
{
    disconnect(tableWidget, nullptr, this, nullptr);
    tableWidget->setRowCount(0);
    FillTable();
    connect(tableWidget, SIGNAL(cellChanged(int, int)), this, SLOT(OnTableValChanged(int, int)));
}

// Each changed cell enters OnTableValChanged, which calls this again while multiple is off. That
// ends because the pipe is the same for all rows and SetCellText skips cells that already show it.
void TbxRawToolsMainWin::SetAllPipes(qint32 pipe)
{
    for (int i = 0; i < Jobs().GetCount(); ++i) {
        Jobs().GetRawInst(i)->pipe = pipe;
        SetCellText(i, kColPipe, QString::number(pipe));
    }
}

// Takes a changed cell into its record, both for typing and for texts the code itself writes.
// Whatever it writes back enters this slot again, so each branch must settle on a text that leads
// to no further change.
void TbxRawToolsMainWin::OnTableValChanged(int row, int col)
{
    QTableWidgetItem *item = tableWidget->item(row, col);
    if (!item)
        return;
    TbxRawFileInst *record = Jobs().GetRawInst(row);
    if (!record) {
        // A filler row has no job, so typed text is wiped. The check for empty text stops the
        // second entry that the wiping causes.
        if (!item->text().isEmpty())
            item->setText(QString());
        return;
    }
    if (col != kColPipe && col != kColStart && col != kColEnd && col != kColGop) {
        if (!item->text().isEmpty())
            item->setText(QString());
        return;
    }
    // A pipe is a signed number on the board; the frame cells are unsigned words.
    const qint64 max = col == kColPipe ? std::numeric_limits<qint32>::max() : std::numeric_limits<quint32>::max();
    qint64 typed = 0;
    QString error;
    const TbxFiniteNumber::Field field(Tr(kHeaders[col]) + Tr(", row %1").arg(row + 1));
    if (!TbxFiniteNumber::ReadWholeIn(item->text(), 0, max, field, typed, error)) {
        // The stored value is put back before the warning appears, so the cell already holds a
        // number matching the record while the message is shown.
        SetCellText(row, col, StoredCellText(*record, col));
        TbxMessageBox::Warning(Tr("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    const quint32 v = quint32(typed);
    switch (col) {
    case kColPipe:
        // With Multiple on, each job has its own pipe; otherwise one pipe applies to all jobs, so
        // an edit in any row changes them all.
        if (Jobs().multiple) {
            record->pipe = qint32(v);
            SetCellText(row, col, QString::number(record->pipe));
        } else {
            SetAllPipes(qint32(v));
        }
        break;
    case kColStart:
        // Typing 5 stores frame 4. Typing 0 is taken as the first frame, because 0 - 1 would wrap
        // to 4294967295. The cell is then written from the record, so a 0 turns into "1".
        record->SetFrameStart(v == 0 ? 0 : v - 1);
        SetCellText(row, col, QString::number(quint64(record->frameStart) + 1));
        // The step cell is written again as well, so that it shows the record's step after the new
        // start was taken over.
        SetCellText(row, kColGop, QString::number(record->frameStep));
        break;
    case kColEnd:
        record->SetFrameEnd(v == 0 ? 0 : v - 1);
        SetCellText(row, col, QString::number(quint64(record->frameEnd) + 1));
        SetCellText(row, kColGop, QString::number(record->frameStep));
        break;
    case kColGop:
    default:
        // A step of 0 is raised to 1. Other columns returned earlier, so default stands for the
        // step column alone.
        record->SetFrameGop(v == 0 ? 1 : v);
        SetCellText(row, col, QString::number(record->frameStep));
        break;
    }
}

void TbxRawToolsMainWin::HandleTheSelectChange()
{
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box)
        return;
    const int row = tableWidget->indexAt(box->pos()).row();
    if (TbxRawFileInst *record = Jobs().GetRawInst(row))
        record->checked = box->checkState() != Qt::Unchecked;
}

void TbxRawToolsMainWin::OnBnClickedButtonRawutilsSelAll()
{
    // With no jobs the state and the button text stay as they are, so the button does not flip
    // without having done anything.
    if (Jobs().GetCount() == 0)
        return;
    selectAllState = !selectAllState;
    btnDeselect->setText(selectAllState ? Tr("Deselect All") : Tr("Select All"));
    for (int i = 0; i < Jobs().GetCount(); ++i) {
        Jobs().GetRawInst(i)->checked = selectAllState;
        if (auto *box = qobject_cast<QCheckBox *>(tableWidget->cellWidget(i, kColCheck)))
            box->setChecked(selectAllState);
    }
}

void TbxRawToolsMainWin::MoveSelected(bool up)
{
    int row = GetSelectedRow();
    if (row < 0) {
        WarnWindow(Tr("No raw file is selected."));
        return;
    }
    if (up ? Jobs().MoveUp(row) : Jobs().MoveDown(row)) {
        // The manager is changed first and the table rebuilt from it. The row index then follows
        // the moved job, so repeated clicks keep moving the same one; if the move is refused, the
        // old row is selected again.
        RefreshTable();
        row += up ? -1 : 1;
    }
    SelectRow(row);
}

void TbxRawToolsMainWin::OnClickMoveUp() { MoveSelected(true); }

void TbxRawToolsMainWin::OnClickMoveDown() { MoveSelected(false); }

void TbxRawToolsMainWin::OnClickDelete()
{
    const int selected = GetSelectedRow();
    if (selected < 0) {
        WarnWindow(Tr("No raw file is selected."));
        return;
    }
    std::vector<int> rows;
    // Rows are gathered from the bottom up, so deleting one does not shift those still to come:
    // with rows 4 and 2 selected, 4 goes first and 2 keeps its index. Filler rows have no File
    // item and are passed over.
    for (int row = tableWidget->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem *name = tableWidget->item(row, kColFile);
        if (name && name->isSelected() && row < Jobs().GetCount())
            rows.push_back(row);
    }
    for (int row : rows) {
        Jobs().DeleteRawInst(row);
        tableWidget->removeRow(row);
    }
    // Selects the job that moved into the freed place, or the last job when the end of the list
    // was deleted.
    if (Jobs().GetCount() > 0)
        SelectRow(std::min(selected, Jobs().GetCount() - 1));
}

void TbxRawToolsMainWin::OnClickClear()
{
    Jobs().ClearAll();
    RefreshTable();
}

void TbxRawToolsMainWin::OnChangeSendFlag(int sel)
{
    if (sel == 0) {
        // Unticked as well as disabled, because OnClickSend reads the tick and does not ask
        // whether the box is enabled.
        cbSnapMode->setChecked(false);
        cbSnapMode->setEnabled(false);
    } else {
        cbSnapMode->setEnabled(true);
    }
}

// Stitching and Multiple exclude each other: ticking either one disables the other box.
void TbxRawToolsMainWin::OnClickedCheckRawutilsStichflag(int checked) { cbMul->setEnabled(checked == Qt::Unchecked); }

void TbxRawToolsMainWin::OnClickedCheckRawutilsMultiflag(int checked)
{
    if (checked != Qt::Unchecked) {
        Jobs().multiple = true;
        cbStitch->setEnabled(false);
        return;
    }
    Jobs().multiple = false;
    // Without Multiple the jobs share one pipe, so the first job's value is spread over the rest:
    // pipes 0, 1, 2 become 0, 0, 0. The separate values are not kept, and ticking the box again
    // does not bring them back.
    if (Jobs().GetCount() > 1)
        SetAllPipes(Jobs().GetRawInst(0)->pipe);
    if (stitchSupported)
        cbStitch->setEnabled(true);
}

// Copies the settings from the controls into the sender before starting it. Controls are disabled
// only when the start succeeds; after a refused start no finish signal could be counted on to
// enable them again.
void TbxRawToolsMainWin::OnClickSend()
{
    if (Jobs().GetCheckedCount() == 0) {
        TbxMessageBox::Warning(Tr("Warning"), Tr("No raw file instances checked."));
        return;
    }
    TbxRawSendComm &sender = Sender();
    // Stitch is looked at first and gives mode 1, Multiple gives 2, and neither gives 0.
    sender.sendMode = cbStitch->isChecked() ? 1 : cbMul->isChecked() ? 2 : 0;
    sender.ispInfo = cbIspInfo->isChecked();
    sender.snapMode = cbSnapMode->isChecked();
    sender.wdrLongFirst = cbWLF->isChecked();
    // Both indexes are kept inside kRawSources. Platform 1 with entry 1 gives source 1; a platform
    // of 5 uses row 2, which gives 0 for both entries, and a combo box without a selection (-1)
    // counts as entry 0.
    const int platform = std::clamp(devicePlatform, 0, 2);
    const int entry = std::clamp(comSource->currentIndex(), 0, 1);
    if (sender.StartSend(cbLoop->isChecked(), kRawSources[platform][entry])) {
        EnableControls(false);
        progress->OnProgress(0, 0);
    }
    else
        TbxMessageBox::Warning(Tr("Warning"), sender.errorText);
}

void TbxRawToolsMainWin::OnSendRawFinish(bool bRet)
{
    progress->OnEnded();
    if (!work->IsClosed()) { // a closed window tells nothing of its send
        if (bRet)
            TbxMessageBox::Information(Tr("Tunebench"), Tr("Successfully sent raw data to the device."));
        else if (Sender().WasCancelled())
            TbxMessageBox::Information(Tr("Tunebench"), Sender().errorText);
        else
            TbxMessageBox::Error(Tr("Error"), Sender().errorText);
    }
    // Done after the outcome has been reported, since the messages above read the cancel state and
    // error text from the sender.
    Sender().ClearParameter();
    EnableControls(true);
}

void TbxRawToolsMainWin::OnClickFlush()
{
    // A flush shows no progress and needs no checked job; the controls come back in
    // OnFlushRawFinish.
    if (Sender().StartFlush())
        EnableControls(false);
    else
        TbxMessageBox::Warning(Tr("Warning"), Sender().errorText);
}

void TbxRawToolsMainWin::OnFlushRawFinish(bool bRet)
{
    if (!work->IsClosed()) { // a closed window tells nothing of its flush
        if (bRet)
            TbxMessageBox::Information(Tr("Tunebench"), Tr("Successfully flushed."));
        else
            TbxMessageBox::Error(Tr("Error"), Sender().errorText);
    }
    EnableControls(true);
}

// Only asks the sender to stop. The controls are enabled again by the finish slot, not here.
void TbxRawToolsMainWin::OnBnClickedButtonRawutilsCancle() { Sender().Cancel(); }

// Used around both a send and a flush. Cancel is left out on purpose of the list so that it can
// still be clicked while work is running.
void TbxRawToolsMainWin::EnableControls(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{tableWidget, btnAdd, btnUp, btnDown, btnDel, btnDelAll,
                                                             btnDeselect, cbLoop, btnSend, btnFlush})
        control->setEnabled(enabled);
    if (sourceChoiceSupported)
        comSource->setEnabled(enabled);
}

// One slot serves the Info buttons of all rows, so the row is worked out from the button that sent
// the signal. It is looked up at click time because moves and deletions change which row a button
// belongs to.
void TbxRawToolsMainWin::OnClickInfoButton()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // The row whose Info cell holds the button (a cell scrolled out of view keeps no position).
    int row = -1;
    for (int r = 0; r < tableWidget->rowCount() && row < 0; ++r) {
        if (tableWidget->cellWidget(r, kColInfo) == button)
            row = r;
    }
    TbxRawFileInst *record = row >= 0 ? Jobs().GetRawInst(row) : nullptr;
    if (!record)
        return;
    TbxRawISPInfoDlg dialog(this);
    dialog.SetRawInfo(*record);
    openInfoDialog = &dialog;
    TbxDialogSeam::RunModal(dialog, this);
    openInfoDialog = nullptr;
    // The compact switch may have changed the frames.
    if (Jobs().GetRawInst(row) == record) {
        SetCellText(row, kColEnd, QString::number(quint64(record->frameEnd) + 1));
        SetCellText(row, kColGop, QString::number(record->frameStep));
    }
}

} // namespace RawTools
