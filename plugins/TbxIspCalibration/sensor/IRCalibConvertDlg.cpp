/*
 * Runs the conversion dialog, which keeps the typed values in plain arrays and uses the three
 * tables as their view. An edit goes through OnItemChanged into a limiting setter, and the stored
 * value is then written back to the cells. The selector holds RAW addresses, and its text together
 * with the chosen folder makes the output path. Pressing Convert resets the manager's conversion
 * settings, copies the dialog's values over them and hands the selected RAW to
 * IRCalibManager::ConvertRaw. The matrix can also be taken from the manager's current calibrated
 * pair.
 */
#include "sensor/IRCalibConvertDlg.h"

#include "dialogs/TbxCalibNumberField.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/IRCalibManager.h"
#include "shading/ShadingPages.h"

#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using ShadingPages::Named;

namespace {

const QString NoticeTitle = QStringLiteral("Notice");
const QString NoRawText = QStringLiteral("Can't Convert the IR RawFile! \r\n Please Load Raw file first.");

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

void Notice(const QString &text)
{
    TbxMessageBox::Information(NoticeTitle, text);
}

} // namespace

// Everything is filled before the signals are connected, so the first fill of the selector and the
// tables runs none of the slots. The order of the pattern names matters: ApplyToConfig writes the
// entry's index as the output pattern number, so GBRG is 2.
IRCalibConvertDlg::IRCalibConvertDlg(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    for (const char *pattern : {"RGGB", "GRBG", "GBRG", "BGGR"})
        m_outPattern->addItem(QString::fromLatin1(pattern));
    m_outPattern->setCurrentIndex(0);
    RefreshRawSel();
    InitTable(m_convertTable, 3, 4);
    InitTable(m_expCtrlTable, 1, 2);
    InitTable(m_gainTable, 1, 2);
    m_rawOutBlc->setChecked(true);
    for (QWidget *control : std::initializer_list<QWidget *>{m_browse, m_outPattern, m_rawSel})
        control->setEnabled(true);
    connect(m_rawSel, SIGNAL(currentIndexChanged(int)), this, SLOT(OnSelchangeComboIrRawSel(int)));
    connect(m_browse, SIGNAL(clicked()), this, SLOT(OnClickedButtonBrowse()));
    connect(m_import, SIGNAL(clicked()), this, SLOT(OnClickedButtonCvtMatrixImport()));
    connect(m_convert, SIGNAL(clicked()), this, SLOT(OnOK()));
    connect(m_cancel, SIGNAL(clicked()), this, SLOT(OnCancel()));
    for (QTableWidget *table : {m_convertTable, m_expCtrlTable, m_gainTable})
        connect(table, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnItemChanged(QTableWidgetItem *)));
    // After the RAW list has dropped the RAW that is being removed.
    connect(IRCalibManager::GetInstance(), SIGNAL(ReFreshConvertRawSel()), this, SLOT(RefreshRawSel()),
            Qt::QueuedConnection);
}

IRCalibConvertDlg::~IRCalibConvertDlg() = default;

// Creates the widgets and their layout only; the constructor supplies the contents and the
// connections. Each widget is a child of the dialog or of a group box, so Qt deletes it with the
// dialog.
void IRCalibConvertDlg::BuildForm()
{
    setObjectName(QStringLiteral("IRCalibConvertDlg"));
    setWindowTitle(QStringLiteral("Tbx ISP RGBIR Convert Tools"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(560, 271);
    setMaximumWidth(560);
    auto *column = new QVBoxLayout(this);

    auto *row1 = new QHBoxLayout();
    row1->addWidget(new QLabel(QStringLiteral("Raw Out Pattern:"), this));
    m_outPattern = Named(new QComboBox(this), "cbRawOutPattern");
    row1->addWidget(m_outPattern);
    m_rawOutBlc = Named(new QCheckBox(QStringLiteral("RawOut black level"), this), "checkRawOut");
    row1->addWidget(m_rawOutBlc);
    column->addLayout(row1);

    auto *row2 = new QHBoxLayout();
    row2->addWidget(new QLabel(QStringLiteral("Raw Select(IR):"), this));
    m_rawSel = Named(new QComboBox(this), "cbRawSel");
    row2->addWidget(m_rawSel, 1);
    column->addLayout(row2);

    auto *row3 = new QHBoxLayout();
    row3->addWidget(new QLabel(QStringLiteral("Save Path:"), this));
    m_savePath = Named(new QLineEdit(this), "edSavePath");
    m_savePath->setReadOnly(true);
    row3->addWidget(m_savePath, 1);
    m_browse = Named(new QPushButton(QStringLiteral("Browse"), this), "btnBrowse");
    row3->addWidget(m_browse);
    column->addLayout(row3);

    auto *row4 = new QHBoxLayout();
    // The table pointer is taken by reference, so the lambda sets the member itself. The small
    // boxes stay between 130 and 140 pixels wide, which leaves the remaining width to the matrix.
    const auto group = [this, row4](const QString &title, const char *name, QTableWidget *&table, bool small) {
        auto *box = new QGroupBox(title, this);
        if (small) {
            box->setMinimumWidth(130);
            box->setMaximumWidth(140);
        }
        auto *layout = new QVBoxLayout(box);
        table = Named(new QTableWidget(box), name);
        layout->addWidget(table);
        row4->addWidget(box);
    };
    group(QStringLiteral("Convert Martix:"), "tableConvert", m_convertTable, false);
    group(QStringLiteral("ExpCtrl:"), "tableExpCtrl", m_expCtrlTable, true);
    group(QStringLiteral("Gain:"), "tableGain", m_gainTable, true);
    column->addLayout(row4);

    auto *row5 = new QHBoxLayout();
    m_import = Named(new QPushButton(QStringLiteral("CalibResult Import"), this), "btnCalibResult");
    m_convert = Named(new QPushButton(QStringLiteral("Convert"), this), "btnConvert");
    m_cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    for (QPushButton *button : {m_import, m_convert, m_cancel})
        row5->addWidget(button);
    column->addLayout(row5);
}

// Every cell gets an item here, and SetTableValues relies on that because it uses the result of
// item() without a null check. The table's size must also match its array: 3 x 4 for the twelve
// coefficients, 1 x 2 for the two pairs.
void IRCalibConvertDlg::InitTable(QTableWidget *table, int rows, int columns)
{
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    table->setRowCount(rows);
    table->setColumnCount(columns);
    for (int column = 0; column < columns; ++column)
        table->setColumnWidth(column, 58);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            table->setItem(row, column, new QTableWidgetItem());
    }
    SetTableValues(table);
}

// Rewrites the whole table from the array behind it; a table that is neither the matrix nor the
// exposure control reads the gains. Cells are stored row by row, so row 2, column 3 of the matrix
// shows m_matrix[2 * 4 + 3], the last entry.
void IRCalibConvertDlg::SetTableValues(QTableWidget *table)
{
    const qint32 *values = table == m_convertTable ? m_matrix : (table == m_expCtrlTable ? m_expCtrl : m_gain);
    // setText would otherwise raise itemChanged and lead back into OnItemChanged, which itself
    // calls this method.
    const QSignalBlocker blocker(table);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column)
            table->item(row, column)->setText(QString::number(values[row * table->columnCount() + column]));
    }
}

// Limits a typed coefficient to the int16 range, the type it has in the conversion settings: 40000
// is kept as 32767. The index is not checked and must be below MatrixSize.
void IRCalibConvertDlg::SetMatrixValue(int index, qint32 value)
{
    m_matrix[index] = std::clamp(value, -32768, 32767);
}

void IRCalibConvertDlg::SetExpCtrlValue(int index, qint32 value)
{
    m_expCtrl[index] = std::clamp(value, 0, 2048);
}

void IRCalibConvertDlg::SetGainValue(int index, qint32 value)
{
    m_gain[index] = std::clamp(value, 0, 1024);
}

// Takes an edited cell into the array of its table. The cell's position becomes a flat index, so
// row 1, column 2 of the four-column matrix is entry 6. Rows and columns count from 1 in the text
// handed to the number reader.
void IRCalibConvertDlg::OnItemChanged(QTableWidgetItem *item)
{
    QTableWidget *table = item->tableWidget();
    const int index = item->row() * table->columnCount() + item->column();
    if (table != m_convertTable && table != m_expCtrlTable && table != m_gainTable)
        return;
    const QString kind = table == m_convertTable ? QStringLiteral("convert matrix")
                         : table == m_expCtrlTable ? QStringLiteral("exposure control")
                                                   : QStringLiteral("gain");
    qint64 read = 0;
    if (!TbxCalibNumberField::TakeWhole(item->text(), QStringLiteral("The %1 cell at row %2, column %3")
                                                          .arg(kind).arg(item->row() + 1).arg(item->column() + 1),
                                        std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), read,
                                        this)) {
        // When the text is refused, the array still holds the last accepted value, so redrawing
        // the table undoes the edit.
        SetTableValues(table);
        return;
    }
    const qint32 value = qint32(read);
    if (table == m_convertTable)
        SetMatrixValue(index, value);
    else if (table == m_expCtrlTable)
        SetExpCtrlValue(index, value);
    else if (table == m_gainTable)
        SetGainValue(index, value);
    else
        return;
    // Shows what was really stored, as the setter may have limited the value: 3000 typed as
    // exposure control comes back as 2048.
    SetTableValues(table);
}

void IRCalibConvertDlg::RefreshRawSel()
{
    // Rebuilt every time, so that each entry is the RAW it names; the selection stays on
    // its RAW while that RAW is listed.
    const QSignalBlocker blocker(m_rawSel);
    // The address has to be read before clear() drops the entries. It serves as a key only, since
    // its RAW may be gone by now.
    const QVariant selected = m_rawSel->currentData();
    m_rawSel->clear();
    const QList<TbxCalibRaw *> &raws = Raws()->m_raws;
    for (const TbxCalibRaw *raw : raws)
        m_rawSel->addItem(raw->GetName(), QVariant::fromValue(quintptr(raw)));
    m_rawsListed = raws.size();
    if (raws.isEmpty())
        return;
    // A RAW that is no longer listed gives -1, which std::max turns into the first entry. With an
    // empty list the method has already returned, so index 0 exists here.
    const int kept = selected.isValid() ? m_rawSel->findData(selected) : -1;
    m_rawSel->setCurrentIndex(std::max(kept, 0));
    // The output file follows the RAW shown.
    if (m_rawSel->currentText() != m_selectedRawName) {
        // The selector's signals are blocked, so the work of OnSelchangeComboIrRawSel is done here
        // by hand. It is left out when the name has not changed.
        m_selectedRawName = m_rawSel->currentText();
        UpdateOutputPath();
    }
}

// The stored address is compared with the RAWs now in the list and is never dereferenced. An entry
// whose RAW has been deleted therefore gives null instead of a dangling pointer.
TbxCalibRaw *IRCalibConvertDlg::SelectedRaw() const
{
    if (m_rawSel->currentIndex() < 0)
        return nullptr;
    const quintptr shown = m_rawSel->currentData().value<quintptr>();
    for (TbxCalibRaw *raw : Raws()->m_raws) {
        if (quintptr(raw) == shown)
            return raw;
    }
    return nullptr;
}

// A negative index means that the selector shows no entry; the name and the path then stay as they
// are.
void IRCalibConvertDlg::OnSelchangeComboIrRawSel(int idx)
{
    if (idx < 0)
        return;
    m_selectedRawName = m_rawSel->itemText(idx);
    UpdateOutputPath();
}

void IRCalibConvertDlg::UpdateOutputPath()
{
    // No file is proposed before a folder is chosen.
    if (m_saveFolder.isEmpty() || m_selectedRawName.isEmpty()) {
        m_outputPath.clear();
        return;
    }
    // Adds a slash only where the folder lacks one: both "/data" and "/data/" with a RAW named
    // "scene" give "/data/scene_IRRemoved.raw".
    QString folder = m_saveFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_outputPath = folder + m_selectedRawName + QStringLiteral("_IRRemoved.raw");
}

// Any result but 1 leaves the path field and the output path untouched. The RAW's name may already
// be set, so the output path is rebuilt as soon as a folder is there.
void IRCalibConvertDlg::OnClickedButtonBrowse()
{
    if (QFileDialogEx::CallPickFolder(m_saveFolder) != 1)
        return;
    m_savePath->setText(m_saveFolder);
    UpdateOutputPath();
}

// Copies the matrix of the manager's current pair. The index is checked against the list because
// it is stored separately from the pairs and can outlast them. On either notice m_matrix keeps its
// values.
void IRCalibConvertDlg::ImportCalibResult()
{
    const IRCalibManager *manager = IRCalibManager::GetInstance();
    const int index = manager->GetCurrentUnitIndex();
    const QList<IRCalibUnit *> &units = manager->GetUnits();
    if (units.isEmpty() || index < 0 || index >= units.size()) {
        Notice(QStringLiteral("RGBIR pair-raw list is emputy"));
        return;
    }
    const IRCalibUnit::Result &result = units.at(index)->GetResult();
    if (!result.calibrated) {
        Notice(QStringLiteral("In Current select RGBIR pair-raw was not be Calibration"));
        return;
    }
    std::copy(result.matrix, result.matrix + MatrixSize, m_matrix);
}

// The table is redrawn even when the import was refused; it then shows the unchanged matrix again.
void IRCalibConvertDlg::OnClickedButtonCvtMatrixImport()
{
    ImportCalibResult();
    SetTableValues(m_convertTable);
}

// Hides the dialog and puts the exposure control and the gains back to their starting values. The
// table signals are not blocked here, so each changed cell passes through OnItemChanged and the
// arrays follow. The matrix, the folder and the selection are kept for the next time the dialog is
// shown.
void IRCalibConvertDlg::OnCancel()
{
    hide();
    const qint32 expCtrl[2] = {1500, 75};
    const qint32 gain[2] = {256, 256};
    for (int i = 0; i < 2; ++i) {
        m_expCtrlTable->item(0, i)->setText(QString::number(expCtrl[i]));
        m_gainTable->item(0, i)->setText(QString::number(gain[i]));
    }
}

// Overwrites just the fields the user controls; geometry, bit depth, input pattern and black
// levels stay as InitConvertConfig set them. A pattern selector without a selection has index -1
// and counts as 0.
void IRCalibConvertDlg::ApplyToConfig()
{
    rgbir4x4_cvt_cfg *cfg = IRCalibManager::GetInstance()->GetConvertConfig();
    cfg->out_blc_enable = m_rawOutBlc->isChecked() ? 1 : 0;
    cfg->out_pattern = uint32_t(std::max(m_outPattern->currentIndex(), 0));
    for (int i = 0; i < MatrixSize; ++i)
        cfg->conv_matrix[i] = int16_t(m_matrix[i]);
    for (int i = 0; i < 2; ++i) {
        cfg->exp_ctrl[i] = uint16_t(m_expCtrl[i]);
        cfg->gain[i] = uint16_t(m_gain[i]);
    }
}

void IRCalibConvertDlg::OnOK()
{
    if (Raws()->m_raws.isEmpty() || m_rawSel->count() == 0) {
        Notice(NoRawText);
        return;
    }
    const TbxCalibRaw *raw = SelectedRaw();
    if (!raw) {
        Notice(QStringLiteral("Find the selected raw failed!"));
        return;
    }
    IRCalibManager *manager = IRCalibManager::GetInstance();
    // InitConvertConfig clears the whole structure, so it must come before ApplyToConfig; the
    // other way round the dialog's values would be lost. Calling it for each conversion also picks
    // up RAW options changed since the last one.
    manager->InitConvertConfig();
    ApplyToConfig();
    // ConvertRaw refuses an empty path, so pressing Convert before a folder is chosen ends in the
    // failure message.
    if (manager->ConvertRaw(*raw, m_outputPath) != 0)
        ShadingPages::Fail(QStringLiteral("Failed to Convert the IR RawFile!"));
    else
        ShadingPages::Inform(QStringLiteral("Success"));
}
