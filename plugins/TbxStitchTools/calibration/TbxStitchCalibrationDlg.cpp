/*
 * Lets the user describe a rig of cameras and a chessboard, runs the calibration on a folder of
 * images and exports the result. The values live in TbxStitchCalibrationManager: edits go into it,
 * and the widgets are then filled from what it kept. The flags m_filling and m_lensGuard keep such
 * refills from being taken for user edits. The constructor only builds the form; Init has to
 * follow to show the manager's values. A run starts in on_btnCalib_clicked and ends in
 * OnCalibrateFinish, which gives the busy count back and enables the controls.
 */
#include "calibration/TbxStitchCalibrationDlg.h"

#include "calibration/StitchCalibRoute.h"
#include "calibration/TbxStitchCalibrationManager.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchToolsManager.h"

#include "util/TbxFormFit.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>

#include <algorithm>
#include <limits>

namespace {

// The order fixes the places in kHeaders and kWidths, so a new column needs an entry in both, and
// a case wherever the columns are switched over.
enum Column { ColRoute, ColWidth, ColHeight, ColFov, ColLens, ColPrefix, ColumnCount };
const char *const kHeaders[ColumnCount] = {"Route", "Width", "height", "Fov", "Lens Type", "File Name Prefix"};
const int kWidths[ColumnCount] = {60, 60, 60, 60, 130, 780};
// The position is the lens type stored in the route, so the names cannot be reordered without
// changing what a choice means.
const char *const kLensNames[] = {"Non Fisheye", "Fisheye Full Fov", "Fisheye Circular Fov"};
// The count box starts at this number, so its index is the route count less 2: index 0 means 2
// routes.
constexpr int kMinRouteCount = 2;
constexpr int kMaxRouteCount = 8;

// Also used by ApplySquareSize to tell whether the field was edited, so showing and comparing must
// keep the same format.
QString SquareSizeText(float size) { return QString::number(double(size), 'f', 1); }

// Made without a parent; the label gets one when its grid is added to the page's outer layout.
QLabel *Caption(const char *text, const char *name)
{
    auto *label = new QLabel(QString::fromLatin1(text));
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit *Field(const char *text, const char *name, int maxWidth)
{
    auto *edit = new QLineEdit(QString::fromLatin1(text));
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumSize(maxWidth, 20);
    return edit;
}

QPushButton *BigButton(const char *text, const char *name)
{
    auto *button = new QPushButton(QString::fromLatin1(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(50);
    return button;
}

// Silent once the page's window is closed, so callers may report errors without testing for that
// themselves.
void ShowError(QWidget *page, const QString &text)
{
    if (!TbxWindowWork::IsWindowClosed(page))
        TbxMessageBox::Error(QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, page);
}

// A whole number of a field held within 0..max; false with an error box naming the field when the
// text is none.
bool ReadUnsigned(QWidget *page, const QString &text, const QString &name, unsigned max, unsigned &value)
{
    qint64 read = 0;
    QString error;
    // The first read accepts the whole 64-bit range, so a number that is merely outside 0..max is
    // not refused here but clamped below.
    if (!TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), {},
                                      read, error)) {
        // Read again only for the message, which now names the field and its real range; the
        // outcome is a refusal either way.
        TbxFiniteNumber::ReadWholeIn(text, 0, max, TbxFiniteNumber::Field(name), read, error);
        ShowError(page, error);
        return false;
    }
    // With a maximum of 1000, 5000 becomes 1000 and -3 becomes 0.
    value = unsigned(std::clamp<qint64>(read, 0, max));
    return true;
}

TbxStitchCalibrationManager *Manager() { return TbxStitchCalibrationManager::GetInstance(); }

} // namespace

TbxStitchCalibrationDlg::TbxStitchCalibrationDlg(QWidget *parent)
    : QWidget(parent)
{
    SetupForm();
}

TbxStitchCalibrationDlg::~TbxStitchCalibrationDlg()
{
    ClearLensCombos();
    // A run's end never reaches a deleted page: it gives the busy count back itself.
    if (m_running)
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
}

void TbxStitchCalibrationDlg::SetupForm()
{
    setObjectName(QStringLiteral("TbxStitchCalibrationDlg"));
    setWindowTitle(QStringLiteral("TbxStitchCalibrationDlg"));
    resize(1029, 696);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_3"));
    outer->setContentsMargins(11, 11, 11, 11);
    outer->setSpacing(6);
    outer->addLayout(SetupSettings(), 0, 0);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    outer->addWidget(m_table, 1, 0);
    outer->addLayout(SetupResults(), 2, 0);
    // Connects the on_name_signal slots by object name, so it must come after the widgets are
    // named and have joined the page through the layouts. Renaming an object without its slot
    // breaks the connection silently.
    QMetaObject::connectSlotsByName(this);
}

QGridLayout *TbxStitchCalibrationDlg::SetupSettings()
{
    auto *grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->addWidget(Caption("Base Directory:", "label_5"), 0, 0);
    m_btnBrowse = new QPushButton(QStringLiteral("Browse"));
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    grid->addWidget(m_btnBrowse, 0, 2);
    m_edDir = new QLineEdit();
    m_edDir->setObjectName(QStringLiteral("edDir"));
    m_edDir->setEnabled(false);
    m_edDir->setReadOnly(true);
    grid->addWidget(m_edDir, 0, 3, 1, 8);
    m_btnCalib = BigButton("Calibrate", "btnCalib");
    grid->addWidget(m_btnCalib, 0, 11, 2, 1);
    m_btnExportCal = BigButton("Export Cal", "btnExportCal");
    grid->addWidget(m_btnExportCal, 0, 12, 2, 1);
    m_btnMove = BigButton(">>", "btnMove");
    grid->addWidget(m_btnMove, 0, 13, 2, 1);

    grid->addWidget(Caption("Route Count:", "label"), 1, 1);
    m_cbRouteCount = new QComboBox();
    m_cbRouteCount->setObjectName(QStringLiteral("cbRouteCount"));
    // The first item added makes the box change its index, but no slot hears it, as the slots are
    // connected only at the end of SetupForm.
    for (int count = kMinRouteCount; count <= kMaxRouteCount; ++count)
        m_cbRouteCount->addItem(QString::number(count));
    grid->addWidget(m_cbRouteCount, 1, 2);
    m_chkSameOption = new QCheckBox(QStringLiteral("Use the same option"));
    m_chkSameOption->setObjectName(QStringLiteral("chkSameOption"));
    m_chkSameOption->setChecked(true);
    m_chkSameOption->setMaximumSize(137, 16);
    grid->addWidget(m_chkSameOption, 1, 3);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 4);
    QLabel *countX = Caption("Chess Board - Count X:", "label_2");
    countX->setMaximumSize(132, 20);
    grid->addWidget(countX, 1, 5);
    m_edCountX = Field("9", "edCountX", 58);
    grid->addWidget(m_edCountX, 1, 6);
    QLabel *countY = Caption("Count Y:", "label_3");
    countY->setMaximumSize(48, 20);
    grid->addWidget(countY, 1, 7);
    m_edCountY = Field("6", "edCountY", 57);
    grid->addWidget(m_edCountY, 1, 8);
    QLabel *size = Caption("Size(mm)", "label_4");
    size->setMaximumSize(60, 20);
    grid->addWidget(size, 1, 9);
    m_edSize = Field("50.0", "edSize", 58);
    grid->addWidget(m_edSize, 1, 10);
    return grid;
}

QGridLayout *TbxStitchCalibrationDlg::SetupResults()
{
    struct Row {
        const char *caption;
        const char *captionName;
        const char *valueName;
        // A pointer to the label member that the row fills, so the loop below can create the value
        // labels and store them where ShowResult finds them.
        QLabel *TbxStitchCalibrationDlg::*value;
    };
    const Row rows[] = {
        {"Maximum Re-projection Error:", "label_6", "labMaxi", &TbxStitchCalibrationDlg::m_labMaxi},
        {"Average Re-projection Error:", "label_7", "labAverage", &TbxStitchCalibrationDlg::m_labAverage},
        {"Total Matched Points:", "label_8", "labTotalMat", &TbxStitchCalibrationDlg::m_labTotalMat},
        {"Total Distance Ratio:", "label_9", "labTotalDis", &TbxStitchCalibrationDlg::m_labTotalDis},
        {"Minimum Distance Ratio:", "label_10", "labMin", &TbxStitchCalibrationDlg::m_labMin},
    };
    auto *grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(6);
    int r = 0;
    for (const Row &row : rows) {
        QLabel *caption = Caption(row.caption, row.captionName);
        // 168 wide at most; as tall as its text needs, descenders included.
        caption->setMaximumWidth(168);
        grid->addWidget(caption, r, 0);
        QLabel *value = Caption("", row.valueName);
        this->*row.value = value;
        grid->addWidget(value, r, 1);
        ++r;
    }
    return grid;
}

// Call it after construction and before the page is used. The manager is initialised first because
// the fields, the count box and the table are filled from it.
bool TbxStitchCalibrationDlg::Init()
{
    Manager()->Init();
    m_table->setColumnCount(ColumnCount);
    QStringList headers;
    for (const char *header : kHeaders)
        headers << QString::fromLatin1(header);
    m_table->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < ColumnCount; ++c)
        m_table->setColumnWidth(c, kWidths[c]);
    m_table->verticalHeader()->hide();
    // A window created after a release shows the rig as the manager kept it.
    m_cbRouteCount->blockSignals(true);
    // Signals are blocked because the slot would otherwise write the count back to the manager and
    // copy route 0 over the others. A kept count of 4 selects index 2.
    m_cbRouteCount->setCurrentIndex(Manager()->GetRouteCount() - kMinRouteCount);
    m_cbRouteCount->blockSignals(false);
    ShowChessboardCountX();
    ShowChessboardCountY();
    ShowSquareSize();
    m_edDir->setText(Manager()->GetBaseDirectory());
    RefreshTable();
    return true;
}

void TbxStitchCalibrationDlg::EnableControls(bool enable)
{
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnBrowse, m_cbRouteCount, m_chkSameOption, m_edCountX,
                                                             m_edCountY, m_edSize, m_btnCalib, m_btnExportCal, m_btnMove,
                                                             m_table})
        control->setEnabled(enable);
    // The folder field only displays; the folder is changed through Browse, so the field stays
    // disabled when the rest is enabled.
    m_edDir->setEnabled(false);
}

void TbxStitchCalibrationDlg::RefreshTable()
{
    // Setting items raises cellChanged, and without this flag the fill would be written back into
    // the routes as if typed.
    m_filling = true;
    // The boxes of the former rows go first, so that the list is empty when FillRow inserts the
    // new ones by row.
    ClearLensCombos();
    m_table->clearContents();
    const int count = Manager()->GetRouteCount();
    m_table->setRowCount(count);
    for (int r = 0; r < count; ++r) {
        if (const StitchCalibRoute *route = Manager()->GetRoute(unsigned(r)))
            FillRow(r, *route);
    }
    TbxFormFit::FitTable(*m_table, false); // the lens boxes show their names whole
    m_table->viewport()->update();
    m_filling = false;
}

// Expects m_filling to be set by the caller, and rows to come in ascending order, since a lens
// box's position in m_lensBoxes stands for its row.
void TbxStitchCalibrationDlg::FillRow(int row, const StitchCalibRoute &route)
{
    m_table->setItem(row, ColRoute, new QTableWidgetItem(QStringLiteral("%1").arg(route.GetIndex())));
    m_table->setItem(row, ColWidth, new QTableWidgetItem(QStringLiteral("%1").arg(route.GetWidth())));
    m_table->setItem(row, ColHeight, new QTableWidgetItem(QStringLiteral("%1").arg(route.GetHeight())));
    m_table->setItem(row, ColFov, new QTableWidgetItem(QStringLiteral("%1").arg(route.GetFov())));
    auto *lens = new QComboBox(m_table);
    for (const char *name : kLensNames)
        lens->addItem(QString::fromLatin1(name));
    // Set before the signal is connected, so showing the stored lens type does not count as a
    // choice by the user.
    lens->setCurrentIndex(route.GetLensType());
    m_lensBoxes.insert(row, lens);
    connect(lens, SIGNAL(currentIndexChanged(int)), this, SLOT(HandleTheSelectChange(int)));
    m_table->setCellWidget(row, ColLens, lens);
    m_table->setItem(row, ColPrefix, new QTableWidgetItem(route.GetPrefix()));
}

void TbxStitchCalibrationDlg::ClearLensCombos()
{
    // The QPointer turns null when the box has already been deleted elsewhere, and deleting null
    // does nothing.
    for (const QPointer<QComboBox> &box : m_lensBoxes)
        delete box.data();
    m_lensBoxes.clear();
}

// Shows the stored value of one cell again, which both undoes refused text and displays a clamped
// number. The flags are put back to their former state instead of being cleared, so a call made
// while one is already in force does not end it early.
void TbxStitchCalibrationDlg::RefreshCell(int row, int column)
{
    const StitchCalibRoute *route = Manager()->GetRoute(unsigned(row));
    if (!route)
        return;
    const bool filling = m_filling;
    m_filling = true;
    QString text;
    switch (column) {
    case ColRoute: text = QString::number(route->GetIndex()); break;
    case ColWidth: text = QString::number(route->GetWidth()); break;
    case ColHeight: text = QString::number(route->GetHeight()); break;
    case ColFov: text = QString::number(route->GetFov()); break;
    case ColPrefix: text = route->GetPrefix(); break;
    case ColLens:
        if (row < m_lensBoxes.size() && m_lensBoxes[row]) {
            const bool guard = m_lensGuard;
            // The sense is opposite to m_filling: the lens slot acts only while this flag is true,
            // so it is lowered while the box is set.
            m_lensGuard = false;
            m_lensBoxes[row]->setCurrentIndex(route->GetLensType());
            m_lensGuard = guard;
        }
        m_filling = filling;
        return;
    default: break;
    }
    if (QTableWidgetItem *item = m_table->item(row, column))
        item->setText(text);
    m_filling = filling;
}

// The route must be the manager's own object, because the source is recognised by its address; a
// copy would not be skipped. Indexes stay as they are, as CopyFrom leaves them out.
void TbxStitchCalibrationDlg::CopyRouteToOthers(const StitchCalibRoute &route)
{
    for (int r = 0; r < Manager()->GetRouteCount(); ++r) {
        StitchCalibRoute *other = Manager()->GetRoute(unsigned(r));
        if (!other || other == &route)
            continue;
        other->CopyFrom(route);
        for (int c = 0; c < ColumnCount; ++c)
            RefreshCell(r, c);
    }
}

void TbxStitchCalibrationDlg::on_tableWidget_cellChanged(int row, int column)
{
    // Leaves out changes made by the page itself, and rows beyond the routes in use.
    if (m_filling || row < 0 || row >= Manager()->GetRouteCount())
        return;
    StitchCalibRoute *route = Manager()->GetRoute(unsigned(row));
    if (!route || column == ColRoute)
        return;
    const QTableWidgetItem *item = m_table->item(row, column);
    const QString text = item ? item->text() : QString();
    // Names the cell in an error message, for example "Width, route 1".
    const QString field = QStringLiteral("%1, route %2").arg(QLatin1String(kHeaders[column])).arg(row);
    unsigned number = 0;
    const bool numberColumn = column == ColWidth || column == ColHeight || column == ColFov;
    if (numberColumn && !ReadUnsigned(this, text, field, std::numeric_limits<unsigned>::max(), number)) {
        // The refused text is replaced by the stored number, and the route stays unchanged.
        RefreshCell(row, column);
        return;
    }
    switch (column) {
    case ColWidth: route->SetWidth(number); break;
    case ColHeight: route->SetHeight(number); break;
    case ColFov: route->SetFov(number); break;
    case ColLens:
        if (row < m_lensBoxes.size() && m_lensBoxes[row])
            route->SetLensType(m_lensBoxes[row]->currentIndex());
        break;
    // Taken as typed; the characters a prefix may not hold are tested in StitchJobConfig::Refusal.
    case ColPrefix: route->SetPrefix(text); break;
    default: return;
    }
    // The setter may have clamped the number, so the cell is rewritten: a typed width of 100 turns
    // into 400.
    RefreshCell(row, column);
    if (m_chkSameOption->isChecked())
        CopyRouteToOthers(*route);
}

void TbxStitchCalibrationDlg::HandleTheSelectChange(int index)
{
    if (!m_lensGuard)
        return;
    // Lowered for the whole update, because copying to the other routes sets their boxes and would
    // call this slot again for them.
    m_lensGuard = false;
    // The box that sent the signal gives the row by its position in the list; an unknown sender
    // gives -1 and changes nothing.
    const int row = m_lensBoxes.indexOf(qobject_cast<QComboBox *>(sender()));
    if (StitchCalibRoute *route = row >= 0 ? Manager()->GetRoute(unsigned(row)) : nullptr) {
        route->SetLensType(index);
        if (m_chkSameOption->isChecked())
            CopyRouteToOthers(*route);
    }
    m_lensGuard = true;
}

void TbxStitchCalibrationDlg::ShowChessboardCountX() { m_edCountX->setText(QStringLiteral("%1").arg(Manager()->GetChessboardCountX())); }

void TbxStitchCalibrationDlg::ShowChessboardCountY() { m_edCountY->setText(QStringLiteral("%1").arg(Manager()->GetChessboardCountY())); }

void TbxStitchCalibrationDlg::ShowSquareSize() { m_edSize->setText(SquareSizeText(Manager()->GetSquareSize())); }

// Returns true when the manager holds a usable size, whether new or unchanged, and false after an
// error box. Refused text stays in the field to be corrected, unlike the chessboard counts, which
// fall back to the stored value.
bool TbxStitchCalibrationDlg::ApplySquareSize()
{
    const QString text = m_edSize->text().trimmed();
    // An untouched field must not be read back, since it shows one decimal only: a size entered as
    // 25.44 shows as 25.4 and would lose its last digit.
    if (text == SquareSizeText(Manager()->GetSquareSize()))
        return true;
    double size = 0;
    // Written as a negated comparison so that a value that is not a number would fail it too.
    if (TbxFiniteNumber::ReadDouble(text, size) != TbxFiniteNumber::NUMBER || !(size > 0.0)) {
        ShowError(this, QStringLiteral("The square size \"%1\" is not a number above 0.").arg(text));
        return false;
    }
    // Limited before the conversion, as a double beyond the float range has no defined float
    // value.
    Manager()->SetSquareSize(float(std::min(size, double(std::numeric_limits<float>::max()))));
    ShowSquareSize();
    return true;
}

void TbxStitchCalibrationDlg::on_edCountX_editingFinished()
{
    unsigned count = 0;
    if (ReadUnsigned(this, m_edCountX->text(), QStringLiteral("Chessboard X"), 1000u, count))
        Manager()->SetChessboardCountX(int(count));
    // Runs after a refusal as well, so the field ends up with the count the manager holds and not
    // with the bad text.
    ShowChessboardCountX();
}

void TbxStitchCalibrationDlg::on_edCountY_editingFinished()
{
    unsigned count = 0;
    if (ReadUnsigned(this, m_edCountY->text(), QStringLiteral("Chessboard Y"), 1000u, count))
        Manager()->SetChessboardCountY(int(count));
    ShowChessboardCountY();
}

void TbxStitchCalibrationDlg::on_edSize_editingFinished() { ApplySquareSize(); }

void TbxStitchCalibrationDlg::on_btnBrowse_clicked()
{
    QString folder;
    // Any answer but 1 leaves the folder as it was.
    if (QFileDialogEx::CallPickFolder(folder) != 1)
        return;
    Manager()->SetBaseDirectory(folder);
    m_edDir->setText(folder);
}

void TbxStitchCalibrationDlg::on_cbRouteCount_currentIndexChanged(int index)
{
    Manager()->SetRouteCount(index + kMinRouteCount);
    // Routes that come into use take the values all routes share.
    const StitchCalibRoute *shared = Manager()->GetRoute(0);
    // With the shared option on, route 0 overwrites the routes already in use as well as the added
    // ones.
    if (m_chkSameOption->isChecked() && shared) {
        for (int r = 1; r < Manager()->GetRouteCount(); ++r) {
            if (StitchCalibRoute *route = Manager()->GetRoute(unsigned(r)))
                route->CopyFrom(*shared);
        }
    }
    m_cbRouteCount->blockSignals(true);
    // Shows the count the manager really took; with signals on, a differing count would call this
    // slot again.
    m_cbRouteCount->setCurrentIndex(Manager()->GetRouteCount() - kMinRouteCount);
    m_cbRouteCount->blockSignals(false);
    RefreshTable();
}

void TbxStitchCalibrationDlg::on_btnCalib_clicked()
{
    // A size still in its field, not yet taken, is taken or refused before anything starts.
    if (!ApplySquareSize())
        return;
    // Raised once per run, with m_running noting that it is owed. Either OnCalibrateFinish or the
    // destructor lowers it, and both look at that flag, so it is not given back twice.
    TbxStitchToolsManager::GetInstance()->IncreaseBusy();
    m_running = true;
    // The figures of an earlier run are removed, so they cannot be taken for this run's result if
    // it fails.
    for (QLabel *label : {m_labMaxi, m_labAverage, m_labTotalMat, m_labTotalDis, m_labMin})
        label->clear();
    Manager()->Calibrate();
    EnableControls(false);
}

void TbxStitchCalibrationDlg::OnCalibrateFinish(bool success)
{
    // A finish without a run started from this page must not lower a busy count that it never
    // raised.
    if (m_running) {
        m_running = false;
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
    }
    // A failed run also withdraws the export of an earlier success, as ExportCalibration goes by
    // this flag alone.
    m_calibrated = success;
    // A run whose window was closed tells nothing and asks for no file; its result stays for
    // Export.
    const bool told = !TbxWindowWork::IsWindowClosed(this);
    const QString undetected = Manager()->UndetectedFramesText();
    if (!undetected.isEmpty() && told)
        TbxMessageBox::Warning(QStringLiteral("Warning"), undetected, QMessageBox::Ok, QMessageBox::NoButton, this);
    if (success) {
        ShowResult();
        // No matched points still counts as success: the user is told that the result is the
        // default one, and the export is offered all the same.
        if (Manager()->GetResult().matched_point_count == 0)
            ShowError(this, QStringLiteral("Not found the matched image, the default calibration result will be generated."));
        if (told)
            ExportCalibration();
    } else {
        // The error is taken from the manager even when the window is closed and ShowError
        // displays nothing.
        ShowError(this, Manager()->TakeLastError());
    }
    // Comes last, so the controls remain disabled while the message boxes and the save dialog are
    // open.
    EnableControls(true);
}

void TbxStitchCalibrationDlg::ShowResult()
{
    const avs_model_calibration_result result = Manager()->GetResult();
    // Integers pass through the same double, so 120 matched points are shown as 120.00.
    const auto show = [](QLabel *label, double value) { label->setText(QString::number(value, 'f', 2)); };
    show(m_labMaxi, result.max_reprojection_error);
    show(m_labAverage, result.mean_reprojection_error);
    show(m_labTotalMat, result.matched_point_count);
    show(m_labTotalDis, result.dist_ratio);
    show(m_labMin, result.min_dist_ratio);
}

void TbxStitchCalibrationDlg::on_btnExportCal_clicked() { ExportCalibration(); }

void TbxStitchCalibrationDlg::ExportCalibration()
{
    // Reached both from the button and from the end of a successful run; only the button can
    // arrive here without a result.
    if (!m_calibrated) {
        ShowError(this, QStringLiteral("Export the data after successful calibration."));
        return;
    }
    QString path;
    // The dialog opens in the job's image folder, beside what was calibrated.
    if (QFileDialogEx::CallSaveIn(QString(), TbxStitch::kCalibExportFilter, Manager()->GetBaseDirectory(), path) != 1)
        return;
    // The save dialog asked before an existing file is replaced; the copy replaces it whole.
    QFile source(TbxStitchCalibrationManager::ResultPath());
    // Becomes true only when opening, reading and writing have each succeeded, so one message
    // covers the failures of all three.
    bool saved = false;
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        // readAll reports no failure of its own and may return part of the file, so the error
        // state is tested before anything is written to the target.
        saved = source.error() == QFileDevice::NoError && TbxAtomicWriter::Write(path, bytes);
    }
    if (!saved)
        ShowError(this, QStringLiteral("Failed to save the result data file."));
}

// The signal carries no data; the result itself stays with the manager.
void TbxStitchCalibrationDlg::on_btnMove_clicked() { emit MSG_CALIB_RESULT_MOVE(); }
