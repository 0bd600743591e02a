/*
 * Shows, edits, imports and exports the values of a register item that is laid out as slices of
 * rows and columns. The item holds the data and also the current slice, curDimIndex, which
 * drawing, summing and editing all read. A finished cell edit is parsed, limited and stored in the
 * item, then the sums and cells are rebuilt from it. After BindItem, InitDialog builds the table;
 * whenever the layout changes, InitColumns, InitRows and ShowMatrix run in that order, with
 * CalcSums somewhere before ShowMatrix. Import and export work on the whole item, not just the
 * slice in view.
 */
#include "regview/MatrixEditDlg.h"

#include "ui_MatrixEditDlg.h"

#include "regview/TbxRWPanelHost.h"
#include "regview/TbxRegViewDefs.h"

#include "model/TbxRegItem.h"
#include "util/QFileDialogEx.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "util/TbxWholeNumber.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

using namespace TbxComm;

namespace {

const QColor kHeaderColor(166, 205, 255);
const QColor kSumColor(210, 255, 210);

// What a valid matrix file of the item can hold: a number and its separators per element.
qint64 MatrixTextBound(const TbxRegItem &item)
{
    constexpr qint64 kBytesPerElement = 64;
    constexpr qint64 kSlack = 4096;
    // Widening the first factor keeps the product out of 32-bit arithmetic. One slice of 16 x 16
    // has 256 elements and gives 4096 + 64 * 256 = 20480 bytes, unless the general text file limit
    // is lower.
    const qint64 elements = qint64(item.GetDimNum()) * item.GetRowNum() * item.GetColNum();
    return std::min(kSlack + kBytesPerElement * elements, TBX_MAX_TEXT_FILE_BYTES);
}

// "-0" and "-0.000000" are written without their sign.
QString WithoutNegativeZero(const QString &values)
{
    QStringList pieces = values.split(QLatin1Char(','));
    for (QString &piece : pieces) {
        if (!piece.startsWith(QLatin1Char('-')))
            continue;
        bool zero = true;
        // One character other than '0' or '.' keeps the sign: "-0,3,-0.50" becomes "0,3,-0.50".
        for (int i = 1; i < piece.size() && zero; ++i)
            zero = piece.at(i) == QLatin1Char('0') || piece.at(i) == QLatin1Char('.');
        if (zero)
            piece.remove(0, 1);
    }
    return pieces.join(QLatin1Char(','));
}

// Lets a matrix file be broken into lines and indented freely: "1, 2" becomes "1,2". Blanks do not
// separate numbers here, as "1 2" would become "12".
QString WithoutBlanks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

MatrixEditDlg::MatrixEditDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_MatrixEditDlg)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    InitDialog();
}

MatrixEditDlg::~MatrixEditDlg()
{
    delete ui;
}

// The destructor of this class does not undo BindWindow; the owner calls UnbindWindow before
// deleting the dialog, as MatrixEditButton does.
void MatrixEditDlg::BindItem(TbxRegItem *item)
{
    m_item = item;
    if (m_item)
        m_item->BindWindow(*this);
}

bool MatrixEditDlg::HasSumMarker() const
{
    return m_item && m_item->GetAdditional().contains(MATRIX_SUM_MARKER);
}

bool MatrixEditDlg::HasCcmMarker() const
{
    return m_item && m_item->GetAdditional().contains(MATRIX_CCM_MARKER);
}

bool MatrixEditDlg::IsWritable() const
{
    return m_item && (m_item->GetAccessFlag() & ACCESS_WRITE);
}

// Needs a bound item, so the call in the constructor returns at once and the owner calls this
// again after BindItem. Repeated calls are allowed: the unique connections are not doubled, and
// the table and slice list are rebuilt.
bool MatrixEditDlg::InitDialog()
{
    if (!m_item)
        return false;
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    InitSummary();
    ui->btnImport->setVisible(IsWritable());
    ui->btnSum->setVisible(HasSumMarker() || HasCcmMarker());
    InitDimensions();
    FitToMatrix();
    setWindowTitle((IsWritable() ? QStringLiteral("Edit Matrix - [%1]") : QStringLiteral("View Matrix - [%1]"))
                       .arg(m_item->GetDisplayName()));
    ui->title->setText(m_item->GetPath());
    connect(ui->btnImport, SIGNAL(released()), this, SLOT(OnBnClickedButtonMatrixImport()), Qt::UniqueConnection);
    connect(ui->btnExport, SIGNAL(released()), this, SLOT(OnBnClickedButtonMatrixExport()), Qt::UniqueConnection);
    connect(ui->btnSum, SIGNAL(released()), this, SLOT(OnBnClickedButtonMatrixSummary()), Qt::UniqueConnection);
    connect(ui->comDeimesion, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbListDimension(int)),
            Qt::UniqueConnection);
    return true;
}

QSize MatrixEditDlg::MatrixSize() const
{
    const QTableWidget *table = ui->tableWidget;
    const QHeaderView *rowHeader = table->verticalHeader();
    // InitRows fixes the row header's width, which sets its minimum width too; the size hint alone
    // could be narrower than what is shown. The frame counts twice, once for each side.
    int width = 2 * table->frameWidth() + std::max(rowHeader->minimumWidth(), rowHeader->sizeHint().width());
    for (int c = 0; c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    int height = 2 * table->frameWidth() + table->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    return QSize(width, height);
}

void MatrixEditDlg::FitToMatrix()
{
    // Columns and texts as wide as the fonts shown need, then what the dialog shows around its
    // table, as its layout lays it out now.
    TbxFormFit::WidenToTexts(*this);
    // Widening the texts only marks the layout as outdated. Activating it makes the two sizes
    // below belong to the same state, so their difference really is the space around the table.
    layout()->activate();
    const QSize around = size() - ui->tableWidget->size();
    // With a dialog of 400 x 300 and a table of 380 x 200, the surroundings take 20 x 100, so a
    // matrix of 500 x 260 asks for 520 x 360. expandedTo only ever enlarges.
    resize(size().expandedTo(MatrixSize() + around));
}

void MatrixEditDlg::InitSummary()
{
    m_summary = HasSumMarker() || HasCcmMarker();
    if (m_summary)
        ui->btnSum->setText(QStringLiteral("Hide Summary"));
    InitColumns();
    InitRows();
    CalcSums();
    ShowMatrix();
}

void MatrixEditDlg::InitDimensions()
{
    const QStringList &titles = m_item->GetTitles(2);
    // Clearing and refilling the list changes its current index. Once the slot is connected, each
    // such change would redraw the table for a half-filled list, so signals stay blocked and
    // curDimIndex is set by hand below.
    const QSignalBlocker blocker(ui->comDeimesion);
    ui->comDeimesion->clear();
    // Slices without a title are numbered from 0, whereas untitled rows and columns are numbered
    // from 1.
    for (quint32 i = 0; i < m_item->GetDimNum(); ++i)
        ui->comDeimesion->addItem(int(i) < titles.size() ? titles.at(int(i)) : QString::asprintf("%d", int(i)));
    ui->comDeimesion->setCurrentIndex(0);
    m_item->curDimIndex = 0;
}

void MatrixEditDlg::InitColumns()
{
    if (!m_item)
        return;
    QTableWidget *table = ui->tableWidget;
    const QStringList &titles = m_item->GetTitles(1);
    const int cols = int(m_item->GetColNum());
    // clear() drops the row headers along with the cells, so InitRows and ShowMatrix must follow.
    // Starting from zero columns also removes the sum column of an earlier layout.
    table->clear();
    table->setColumnCount(0);
    table->setColumnCount(cols);
    for (int i = 0; i < cols; ++i) {
        table->setColumnWidth(i, 100);
        // Missing titles are filled in by position: with two titles and four columns, the last two
        // are headed "3" and "4".
        auto *header = new QTableWidgetItem(i < titles.size() ? titles.at(i) : QStringLiteral("%1").arg(i + 1));
        header->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        table->setHorizontalHeaderItem(i, header);
    }
    // The extra column holds one sum per row and the extra row in InitRows one sum per column.
    // Each depends on its own marker, so an item can have either or both; with both, the corner
    // cell stays empty.
    if (m_summary && HasSumMarker()) {
        table->setColumnCount(cols + 1);
        table->setColumnWidth(cols, 100);
        table->setHorizontalHeaderItem(cols, new QTableWidgetItem(QStringLiteral("(SUM)")));
    }
}

void MatrixEditDlg::InitRows()
{
    if (!m_item)
        return;
    QTableWidget *table = ui->tableWidget;
    const QStringList &titles = m_item->GetTitles(0);
    const int rows = int(m_item->GetRowNum());
    table->setRowCount(rows);
    table->verticalHeader()->setFixedWidth(100);
    for (int i = 0; i < rows; ++i) {
        auto *header = new QTableWidgetItem(i < titles.size() ? titles.at(i) : QStringLiteral("%1").arg(i + 1));
        header->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        header->setBackground(kHeaderColor);
        table->setVerticalHeaderItem(i, header);
    }
    if (m_summary && HasCcmMarker()) {
        table->setRowCount(rows + 1);
        table->setVerticalHeaderItem(rows, new QTableWidgetItem(QStringLiteral("(CCM)")));
    }
}

qint64 MatrixEditDlg::DecodeSignMagnitude(qint64 raw) const
{
    // The sign is the top bit of the element's own size.
    quint32 bits = m_item->GetByteNum() * 8;
    // An element size other than 1, 2, 4 or 8 bytes is read as 8 bits, which also keeps the shift
    // below within 64 bits.
    if (bits != 8 && bits != 16 && bits != 32 && bits != 64)
        bits = 8;
    const quint64 value = quint64(raw);
    const quint64 sign = quint64(1) << (bits - 1);
    // For one byte, 0x85 has the sign bit 0x80 set and the magnitude 0x05, giving -5. Higher bits
    // are masked off, so a raw value that was sign-extended to 64 bits decodes the same way.
    const qint64 magnitude = qint64(value & (sign - 1));
    return (value & sign) ? -magnitude : magnitude;
}

void MatrixEditDlg::CalcSums()
{
    if (!m_item)
        return;
    const quint32 rows = m_item->GetRowNum();
    const quint32 cols = m_item->GetColNum();
    // Sums start at zero on each call, columns first and rows after them. For 2 rows and 3 columns
    // there are five entries, and the element at row 1, column 2 adds to entries 2 and 4. A slice
    // out of range leaves them all zero.
    m_sums.assign(size_t(cols) + rows, 0);
    const quint32 slice = m_item->curDimIndex;
    if (slice >= m_item->GetDimNum())
        return;
    const bool marked = HasSumMarker() || HasCcmMarker();
    const quint32 bytes = m_item->GetByteNum();
    for (quint32 r = 0; r < rows; ++r) {
        for (quint32 c = 0; c < cols; ++c) {
            // Elements lie slice by slice and row by row: with 2 x 3 slices, slice 1, row 1,
            // column 2 is 1 * 6 + 1 * 3 + 2 = 11. ShowDimension and ApplyCellText use the same
            // order, and all three must agree.
            const quint64 index = quint64(slice) * rows * cols + quint64(r) * cols + c;
            const qint64 raw = TbxWholeNumber::TruncWide(m_item->GetValue(quint32(index)));
            qint64 value = 0;
            // A marked item is summed as sign and magnitude whatever its declared type. Otherwise
            // an unsigned element loses any sign extension first, so a one-byte -1 counts as 255.
            if (marked)
                value = DecodeSignMagnitude(raw);
            else if (m_item->IsSigned())
                value = raw;
            else if (bytes == 1)
                value = raw & 0xFF;
            else if (bytes == 2)
                value = raw & 0xFFFF;
            else
                value = raw & 0xFFFFFFFF;
            m_sums[c] += value;
            m_sums[cols + r] += value;
        }
    }
}

void MatrixEditDlg::ShowMatrix()
{
    if (!m_item)
        return;
    const quint32 rows = m_item->GetRowNum();
    const quint32 cols = m_item->GetColNum();
    if (m_item->curDimIndex < m_item->GetDimNum())
        ShowDimension(m_item->curDimIndex);
    // The sums may not have been computed for this matrix size yet; reading them then would run
    // past the end of m_sums.
    if (!m_summary || m_sums.size() < size_t(cols) + rows)
        return;
    const int radix = m_item->GetRadix();
    // Sums are plain table items rather than line edits, so they never reach HandleTheEditChange.
    // The table owns each item it is given and deletes the one it replaces, so redrawing does not
    // pile them up.
    auto sumItem = [this, radix](qint64 sum) {
        auto *cell = new QTableWidgetItem(FormatValue(double(sum), radix));
        cell->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        cell->setBackground(kSumColor);
        return cell;
    };
    if (HasSumMarker()) {
        for (quint32 r = 0; r < rows; ++r)
            ui->tableWidget->setItem(int(r), int(cols), sumItem(m_sums[cols + r]));
    }
    if (HasCcmMarker()) {
        for (quint32 c = 0; c < cols; ++c)
            ui->tableWidget->setItem(int(rows), int(c), sumItem(m_sums[c]));
    }
}

void MatrixEditDlg::ShowDimension(quint32 slice)
{
    const quint32 rows = m_item->GetRowNum();
    const quint32 cols = m_item->GetColNum();
    const int radix = m_item->GetRadix();
    for (quint32 r = 0; r < rows; ++r) {
        for (quint32 c = 0; c < cols; ++c) {
            const quint64 index = quint64(slice) * rows * cols + quint64(r) * cols + c;
            // A failed cell ends the whole slice, so running out of memory logs one error instead
            // of one for each remaining cell.
            if (!SetCellText(int(r), int(c), FormatValue(m_item->GetValue(quint32(index)), radix)))
                return;
        }
    }
}

// The text can be coarser than the value: 2.7 shows as "3", and radix 16 keeps the low 32 bits, so
// -1 shows as 0xFFFFFFFF. Hence a cell that was not typed in must not be parsed back.
QString MatrixEditDlg::FormatValue(double value, int radix) const
{
    if (m_item->GetDataType() == TBX_TYPE_STRING) {
        if (value == 0.0)
            return QString();
        const char code = char(qint8(TbxWholeNumber::TruncWide(value)));
        return QString::fromLatin1(&code, 1);
    }
    if (radix == 16)
        return QString::asprintf("0x%X", quint32(quint64(TbxWholeNumber::TruncWide(value))));
    // Catches tiny negative values too, which "%.0f" would print as "-0".
    if (std::fabs(value) < 1e-8)
        return QStringLiteral("0");
    return QString::asprintf("%.0f", value);
}

bool MatrixEditDlg::SetCellText(int row, int column, const QString &text)
{
    QTableWidget *table = ui->tableWidget;
    // A position outside the table counts as success, so ShowDimension carries on when the table
    // is smaller than the matrix, for instance before InitDialog has built it.
    if (row < 0 || column < 0 || row >= table->rowCount() || column >= table->columnCount())
        return true;
    // An existing editor is reused, which keeps its connection single and the focus where it is.
    // setText also resets the editor's modified flag, on which HandleTheEditChange relies.
    if (auto *edit = qobject_cast<QLineEdit *>(table->cellWidget(row, column))) {
        edit->setText(text);
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return true;
    }
    auto *edit = new (std::nothrow) QLineEdit(text);
    if (!edit) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("Failed to initialize the table.\n"));
        return false;
    }
    // The cells of an item that may not be written only show the values.
    edit->setReadOnly(!IsWritable());
    table->setCellWidget(row, column, edit);
    connect(edit, SIGNAL(editingFinished()), this, SLOT(HandleTheEditChange()));
    edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return true;
}

void MatrixEditDlg::HandleTheEditChange()
{
    // The slot serves every cell, so the sending editor is looked up in the table below to learn
    // its row and column.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!m_item || !edit || !IsWritable())
        return;
    // The undo record of this edit holds the values from just before it.
    m_item->RefeshOldValue();
    if (!edit->isModified()) {
        // The cell shows a rounded form of the element: an edit finished without typing keeps
        // the element's value and is recorded and written as it stands.
        m_item->OnValueChange(TbxRWPanelHost::IsAutoWrite(), nullptr);
        m_item->NotifyChange();
        CalcSums();
        ShowMatrix();
        return;
    }
    QTableWidget *table = ui->tableWidget;
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            if (table->cellWidget(r, c) == edit) {
                ApplyCellText(r, c, edit->text());
                return;
            }
        }
    }
}

void MatrixEditDlg::ApplyCellText(int row, int column, const QString &text)
{
    double value = 0.0;
    // Refused text leaves the element as it was, and nothing is recorded or announced.
    if (!ParseCellText(text, value)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Error occured when try to convert the input value.\n"),
                             QMessageBox::Ok);
        return;
    }
    const quint64 rows = m_item->GetRowNum();
    const quint64 cols = m_item->GetColNum();
    const quint64 index = quint64(column) + quint64(row) * cols + quint64(m_item->curDimIndex) * rows * cols;
    if (index < m_item->GetElementCount()) {
        if (m_item->GetDataType() != TBX_TYPE_STRING) {
            const double upper = m_item->GetMaxValue(quint32(index)).value;
            const double lower = m_item->GetMinValue(quint32(index)).value;
            // With limits of 0 and 255, typing 300 stores 255 and typing -4 stores 0. The redraw
            // at the end puts the limited value into the cell. Character items are not limited.
            if (value > upper)
                value = upper;
            if (value < lower)
                value = lower;
        }
        m_item->SetValue(value, int(index), true);
    }
    m_item->OnValueChange(TbxRWPanelHost::IsAutoWrite(), nullptr);
    m_item->NotifyChange();
    CalcSums();
    ShowMatrix();
}

// Expects the "0x" prefix to be present and takes at most 32 bits. Signed types reinterpret the
// low bits at their own width: 0xFFFF is -1 for a 16-bit signed item and 65535 for types in the
// default case. The 0xFFFFFFFF that FormatValue shows for -1 thus reads back as -1 in signed
// items.
bool MatrixEditDlg::ParseHexValue(const QString &text, double &value) const
{
    quint32 raw = 0;
    if (!TbxFiniteNumber::ReadUInt(text.mid(2), 0, std::numeric_limits<quint32>::max(), raw, TbxFiniteNumber::HEXADECIMAL))
        return false;
    switch (m_item->GetDataType()) {
    case TBX_TYPE_S16:
        value = qint16(quint16(raw));
        break;
    case TBX_TYPE_S32:
        value = qint32(raw);
        break;
    case TBX_TYPE_S8:
        value = qint8(quint8(raw));
        break;
    default:
        value = raw;
        break;
    }
    return true;
}

bool MatrixEditDlg::ParseCellText(const QString &text, double &value) const
{
    if (m_item->GetDataType() == TBX_TYPE_STRING) {
        // Only the first character counts: "AB" stores 65. Empty text stores 0, which FormatValue
        // shows as an empty cell again. Codes above 127 become negative here and are turned back
        // in FormatValue.
        value = text.isEmpty() ? 0.0 : double(qint8(text.at(0).toLatin1()));
        return true;
    }
    if (text.size() >= 2 && text.at(0) == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X')))
        return ParseHexValue(text, value);
    return TbxFiniteNumber::ReadDouble(text, value) == TbxFiniteNumber::NUMBER;
}

void MatrixEditDlg::OnCbListDimension(int cur)
{
    if (!m_item)
        return;
    // A typed entry beyond the slices selects no slice: nothing is shown.
    m_item->curDimIndex = quint32(cur);
    CalcSums();
    // Rebuilding the table is what empties it. If no valid slice is chosen, ShowMatrix draws no
    // elements, and without this step the cells of the previous slice would stay on view.
    InitColumns();
    InitRows();
    ShowMatrix();
}

void MatrixEditDlg::OnBnClickedButtonMatrixSummary()
{
    m_summary = !m_summary;
    ui->btnSum->setText(m_summary ? QStringLiteral("Hide Summary") : QStringLiteral("Show Summary"));
    // The layout depends on m_summary, so the flag is flipped first. The cells vanish with the old
    // columns and ShowMatrix creates them anew.
    CalcSums();
    InitColumns();
    InitRows();
    ShowMatrix();
}

void MatrixEditDlg::OnBnClickedButtonMatrixExport()
{
    if (!m_item)
        return;
    QString path;
    QFileDialogEx::CallSave(MATRIX_FILE_SUFFIX, MATRIX_FILE_FILTER, path);
    if (path.isEmpty())
        return;
    const quint64 bytes =
        quint64(m_item->GetDimNum()) * m_item->GetRowNum() * m_item->GetColNum() * m_item->GetByteNum();
    // The product is zero when any of the slice, row, column or byte counts is zero, so there
    // would be nothing to write.
    if (bytes < 1) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Unknown error."), QMessageBox::Ok);
        return;
    }
    // Written atomically: a failed export never leaves a truncated file behind.
    const QByteArray text = WithoutNegativeZero(m_item->ToValueString()).toLatin1();
    if (!TbxAtomicWriter::Write(path, text)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Cannot save matrix data to the selected file!"),
                             QMessageBox::Ok);
        return;
    }
    TbxMessageBox::Information(QStringLiteral("Success"),
                               QStringLiteral("The data of this matrix is exported successfully."), QMessageBox::Ok);
}

void MatrixEditDlg::OnBnClickedButtonMatrixImport()
{
    if (!m_item)
        return;
    QString path;
    QFileDialogEx::CallOpen(MATRIX_FILE_SUFFIX, MATRIX_FILE_FILTER, path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return;
    // Each refusal names the file, and the reason when it is no file to read.
    QString reason;
    // Captures reason by reference, so each refusal reports whatever ReadText has put there by
    // then, although the lambda is created before the read.
    auto refuseFormat = [&path, &reason]() {
        TbxMessageBox::Error(QStringLiteral("Error"),
                             TbxBoundedRead::NamingFile(QStringLiteral("The file format does not match!\n"), path, reason),
                             QMessageBox::Ok);
    };
    QByteArray bytes;
    switch (TbxBoundedRead::ReadText(path, MatrixTextBound(*m_item), bytes, &reason)) {
    case TbxBoundedRead::OPEN_FAILED:
        TbxMessageBox::Error(QStringLiteral("Error"),
                             TbxBoundedRead::NamingFile(QStringLiteral("Cannot load matrix data from the selected file!\n"),
                                                        path, reason),
                             QMessageBox::Ok);
        return;
    case TbxBoundedRead::TOO_LARGE:
        refuseFormat();
        return;
    case TbxBoundedRead::READ:
        break;
    }
    const QString text = WithoutBlanks(QString::fromUtf8(bytes.constData(), bytes.size()));
    // The decoded text is a copy, so the raw bytes are released before parsing needs more memory.
    bytes.clear();
    // A matrix file holds numbers only: "nan" and "inf" are refused even where the element could store them.
    if (text.contains(QLatin1String("nan"), Qt::CaseInsensitive) || text.contains(QLatin1String("inf"), Qt::CaseInsensitive)) {
        refuseFormat();
        return;
    }
    // The undo record of the import holds the values from just before it.
    m_item->RefeshOldValue();
    bool parsed = false;
    // Running out of memory while parsing is reported like a wrong format, rather than letting the
    // exception escape from a slot into Qt's event loop.
    try {
        parsed = m_item->FromValueString(text);
    } catch (const std::bad_alloc &) {
        parsed = false;
    }
    if (!parsed) {
        refuseFormat();
        return;
    }
    // Reached only after a complete parse. Unlike ApplyCellText, this method does not redraw the
    // table itself; MatrixEditButton does so when the item's ItemChangeNotify signal arrives.
    m_item->OnValueChange(TbxRWPanelHost::IsAutoWrite(), nullptr);
    m_item->NotifyChange();
}
