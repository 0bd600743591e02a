/*
 * Edits the 24 reference Lab colours of the chart in a table. m_lab is the working copy: the
 * stored defaults, the preset, a measured picture and an Imatest CSV file each write it and then
 * call FillTable, and OnTableValChanged brings typed cells back into it. Nothing reaches QValueMan
 * before OK. Code that fills the table takes its signal off first and puts it back afterwards, or
 * the slot would treat that text as typing. Call SetColorMode before LoadTable, because the
 * swatches are converted with that mode when they are drawn.
 */
#include "dialogs/CustomizeDlg.h"

#include "dialogs/ComparisonROIDlg.h"

#include "toolkit/CIEColor.h"
#include "toolkit/QValueMan.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTextStream>

#include <algorithm>
#include <cfloat>
#include <cmath>

using ColorBase::CC_PATCH_NUM;

namespace {

const QString kWarning = QStringLiteral("Warning");
const QString kHeader = QStringLiteral("Zone,R-meas,G-meas,B-meas,R-ideal,G-ideal,B-ideal,");
// Zone, then measured and ideal R, G, B, then measured and ideal L*, a*, b*: 1 + 6 + 6.
constexpr int kImatestFields = 13;

// Counted from 0: fields 7..9 hold the measured Lab values and 10..12 the ideal ones.
constexpr int kFirstLabField = 7;
const char *const kLabNames[3] = {"L*", "a*", "b*"};

QString OpenFile(const QString &filter, QWidget *parent)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.title = QStringLiteral("Open");
    request.fileMode = QFileDialog::ExistingFile;
    request.filter = filter;
    request.startPath = QStringLiteral(".");
    request.parent = parent;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.front() : QString();
}

} // namespace

CustomizeDlg::CustomizeDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomizeDlg"));
    resize(617, 569);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);
    auto *outer = new QGridLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *group = new QGroupBox(QStringLiteral("Standard Color (In CIELab)"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto *inner = new QGridLayout(group);
    inner->setSpacing(6);
    inner->setContentsMargins(11, 11, 11, 11);
    auto *top = new QHBoxLayout();
    auto *import = new QLabel(QStringLiteral("Import From:"), group);
    import->setObjectName(QStringLiteral("label"));
    m_imageFile = new QPushButton(QStringLiteral("Image File"), group);
    m_imageFile->setObjectName(QStringLiteral("btnImageFile"));
    m_dataFile = new QPushButton(QStringLiteral("Text Data File"), group);
    m_dataFile->setObjectName(QStringLiteral("btnDataFile"));
    auto *presetLabel = new QLabel(QStringLiteral("Load Preset:"), group);
    presetLabel->setObjectName(QStringLiteral("label_2"));
    m_preset = new QComboBox(group);
    m_preset->setObjectName(QStringLiteral("cbBoxPreset"));
    top->addWidget(import);
    top->addWidget(m_imageFile);
    top->addWidget(m_dataFile);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addWidget(presetLabel);
    top->addWidget(m_preset);
    inner->addLayout(top, 0, 0);
    m_table = new QTableWidget(group);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setMinimumWidth(560);
    m_table->horizontalHeader()->setVisible(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setDefaultSectionSize(70);
    m_table->verticalHeader()->setDefaultSectionSize(23);
    // The chart's 17 rows and 8 columns all show: the table is as large as its cells.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner->addWidget(m_table, 1, 0);
    outer->addWidget(group, 0, 0, 1, 3);
    outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setMinimumSize(85, 28);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setMinimumSize(85, 28);
    outer->addWidget(m_ok, 1, 1);
    outer->addWidget(m_cancel, 1, 2);

    setWindowTitle(QStringLiteral("Comparison Customization"));
    setWindowIcon(QIcon(QStringLiteral(":/images/color_check.ico")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    connect(m_ok, SIGNAL(clicked()), this, SLOT(OnClickedOK()));
    connect(m_cancel, SIGNAL(clicked()), this, SLOT(OnClickedCancel()));
    connect(m_imageFile, SIGNAL(clicked()), this, SLOT(OnClickedImageFile()));
    connect(m_dataFile, SIGNAL(clicked()), this, SLOT(OnClickedDataFile()));
    // Connected before LoadTable adds the entries: the first entry makes index 0 current and
    // signals it, which the slot ignores.
    connect(m_preset, SIGNAL(currentIndexChanged(int)), this, SLOT(OnComboBoxPresetChanged(int)));
    ConnectTable();
}

CustomizeDlg::~CustomizeDlg() = default;

// Stores the mode only: swatches already drawn keep their colours until they are filled again.
void CustomizeDlg::SetColorMode(int mode)
{
    m_mode = mode;
}

// Must pair with DisconnectTable: two connects in a row would run the slot twice for each edit.
void CustomizeDlg::ConnectTable()
{
    connect(m_table, SIGNAL(cellChanged(int, int)), this, SLOT(OnTableValChanged(int, int)));
}

void CustomizeDlg::DisconnectTable()
{
    disconnect(m_table, SIGNAL(cellChanged(int, int)), this, SLOT(OnTableValChanged(int, int)));
}

// Call it once: a second call would add the preset entries again. BuildTable goes before FillTable
// because setItem needs the rows and columns to exist.
void CustomizeDlg::LoadTable()
{
    m_preset->addItem(QStringLiteral("<Select>"));
    m_preset->addItem(QStringLiteral("X-Rite D65"));
    BuildTable();
    for (int i = 0; i < CC_PATCH_NUM; ++i)
        QValueMan::GetInstance()->GetDefaultLAB(i, m_lab[i][0], m_lab[i][1], m_lab[i][2]);
    FillTable();
    TbxFormFit::FitTable(*m_table, true);
}

// Each chart row of six patches takes four table rows below the heading: component 0 is the
// swatch, 1..3 are L*, a*, b*. Patch 8, component 2 is at 1 * 4 + 1 + 2 = row 7, and CellColumn
// gives 8 % 6 + 2 = column 4.
int CustomizeDlg::CellRow(int patch, int component)
{
    return (patch / 6) * 4 + 1 + component;
}

int CustomizeDlg::CellColumn(int patch)
{
    return patch % 6 + 2;
}

QString CustomizeDlg::ValueText(float value)
{
    // Zero counts as positive, so that it never shows as "-0.00".
    const double v = value >= 0.0f ? value + 0.0005 : value - 0.0005;
    return QString::number(v, 'f', 2);
}

void CustomizeDlg::BuildTable()
{
    // Without this the slot would blank the headings and labels, since it clears text outside the
    // value cells.
    DisconnectTable();
    m_table->setRowCount(ROWS);
    m_table->setColumnCount(COLUMNS);
    for (int c = 0; c < 6; ++c)
        m_table->setItem(0, c + 2, new QTableWidgetItem(QStringLiteral("Colum %1").arg(c + 1)));
    static const char *const labels[4] = {"Sample", "L", "a*", "b*"};
    for (int row = 1; row <= 16; ++row) {
        auto *chartRow = new QTableWidgetItem(QStringLiteral("Row %1").arg((row - 1) / 4 + 1));
        auto *label = new QTableWidgetItem(QString::fromLatin1(labels[(row - 1) % 4]));
        chartRow->setBackground(QColor(224, 224, 224));
        label->setBackground(QColor(224, 224, 224));
        m_table->setItem(row, 0, chartRow);
        m_table->setItem(row, 1, label);
    }
    ConnectTable();
}

// Call it with the table's signal off, as both callers do, because setItem raises cellChanged.
// setItem also deletes the swatch it replaces.
void CustomizeDlg::FillSwatch(int patch)
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    CIEColor::Lab2RgbColor(ColorBase::CcLabS{m_lab[patch][0], m_lab[patch][1], m_lab[patch][2]}, r, g, b,
                           static_cast<ColorBase::CcModeE>(m_mode));
    // The cast cuts towards zero, so 0.5 gives 127 and -0.003 still gives 0, while 1.01 gives 257.
    const int channels[3] = {static_cast<int>(r * 255.0f), static_cast<int>(g * 255.0f), static_cast<int>(b * 255.0f)};
    QColor colour;
    // One channel outside 0..255 is enough to leave colour as the invalid default QColor; such
    // values are not clipped.
    if (std::all_of(std::begin(channels), std::end(channels), [](int v) { return v >= 0 && v <= 255; }))
        colour = QColor(channels[0], channels[1], channels[2]);
    auto *swatch = new QTableWidgetItem();
    swatch->setBackground(QBrush(colour, Qt::SolidPattern));
    m_table->setItem(CellRow(patch, 0), CellColumn(patch), swatch);
}

void CustomizeDlg::FillTable()
{
    DisconnectTable();
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        for (int k = 0; k < 3; ++k)
            m_table->setItem(CellRow(i, k + 1), CellColumn(i), new QTableWidgetItem(ValueText(m_lab[i][k])));
        FillSwatch(i);
    }
    ConnectTable();
}

void CustomizeDlg::OnTableValChanged(int row, int col)
{
    QTableWidgetItem *item = m_table->item(row, col);
    // Row 0 holds headings, columns 0 and 1 labels, and rows 1, 5, 9 and 13 swatches.
    const bool valueCell = row >= 1 && row <= 16 && col >= 2 && (row - 1) % 4 != 0;
    if (!valueCell) {
        // setText raises cellChanged and runs this slot again; the test for a text already empty
        // ends that.
        if (item && !item->text().isEmpty())
            item->setText(QString());
        return;
    }
    // The reverse of CellRow and CellColumn: row 7, column 4 gives k = 6 % 4 = 2, which is a*, and
    // patch = 2 + (6 / 4) * 6 = 8.
    const int k = (row - 1) % 4;
    const int patch = (col - 2) + ((row - 1) / 4) * 6;
    if (patch >= CC_PATCH_NUM || !item)
        return;
    DisconnectTable();
    float value = 0.0f;
    QString error;
    const TbxFiniteNumber::Field field(QStringLiteral("Patch %1 %2").arg(patch + 1).arg(QLatin1String(kLabNames[k - 1])));
    // A refused text is replaced by the last value kept in m_lab. This branch returns early, so it
    // has to connect the slot again itself, or later edits would go unnoticed.
    if (!TbxFiniteNumber::ReadFloatIn(item->text(), -FLT_MAX, FLT_MAX, field, value, error)) {
        item->setText(ValueText(m_lab[patch][k - 1]));
        ConnectTable();
        TbxMessageBox::Warning(kWarning, error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // k is 1 for L*, limited to 0..100; a* and b* are limited to -128..127. A typed L* of 120
    // becomes 100.00 in the cell.
    value = k == 1 ? std::clamp(value, 0.0f, 100.0f) : std::clamp(value, -128.0f, 127.0f);
    m_lab[patch][k - 1] = value;
    item->setText(QString::asprintf("%.2f", static_cast<double>(value)));
    FillSwatch(patch);
    ConnectTable();
}

void CustomizeDlg::OnComboBoxPresetChanged(int index)
{
    // Entry 0, <Select>, changes nothing, which lets the imports go back to it and keep their
    // values.
    if (index != 1)
        return;
    std::copy(&QValueMan::IMATEST_STD_LAB[0][0], &QValueMan::IMATEST_STD_LAB[0][0] + 3 * CC_PATCH_NUM, &m_lab[0][0]);
    FillTable();
}

void CustomizeDlg::OnClickedOK()
{
    QValueMan *store = QValueMan::GetInstance();
    for (int i = 0; i < CC_PATCH_NUM; ++i)
        store->SetDefaultLAB(i, m_lab[i][0], m_lab[i][1], m_lab[i][2], static_cast<ColorBase::CcModeE>(m_mode));
    store->SaveDefaultLAB();
    accept();
}

void CustomizeDlg::OnClickedCancel()
{
    close();
}

void CustomizeDlg::OnClickedImageFile()
{
    const QString path = OpenFile(QStringLiteral("Image Files(*.bmp; *.jpg; *.png)"), nullptr);
    if (path.isEmpty())
        return;
    QImage image;
    QString reason;
    if (!TbxBoundedRead::LoadImage(QString::fromLocal8Bit(path.toLocal8Bit()), image, &reason)) {
        TbxMessageBox::Warning(kWarning, TbxBoundedRead::NamingFile(QStringLiteral("Failed to load selected picture files!"), path, reason));
        return;
    }
    // bitPlaneCount leaves out unused bits: 32-bit RGB without alpha counts 24 and passes, an
    // 8-bit grey image is refused.
    if (image.bitPlaneCount() < 24) {
        TbxMessageBox::Warning(kWarning, QStringLiteral("Color Checker do not support bitmaps with its BPP lesser than 24."));
        return;
    }
    ComparisonROIDlg grid;
    grid.SetImage(&image);
    if (!grid.LoadSettings())
        return;
    if (!TbxDialogSeam::RunModal(grid))
        return;
    // The rectangles are in pixels of this same image, so they can be measured on it directly.
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        QRect rect;
        grid.GetPatchRect(i, &rect);
        MeasurePatch(i, image, rect);
    }
    FillTable();
    // Back to <Select>, as the table no longer shows the preset; picking the preset again is then
    // a change of index and fires its slot.
    m_preset->setCurrentIndex(0);
}

// Averages the red, green and blue of the patch's pixels and converts the mean to Lab once. With
// no pixel inside the image, m_lab[patch] keeps its old colour.
void CustomizeDlg::MeasurePatch(int patch, const QImage &image, const QRect &rect)
{
    if (patch < 0 || patch >= CC_PATCH_NUM)
        return;
    const int x1 = std::max(rect.left(), 0);
    const int y1 = std::max(rect.top(), 0);
    const int x2 = std::min(rect.right(), image.width() - 1);
    const int y2 = std::min(rect.bottom(), image.height() - 1);
    // Corners are included: columns 10..19 make 19 - 10 + 1 = 10. The width is made 64-bit before
    // multiplying, so a large picture does not overflow int.
    const qint64 n = static_cast<qint64>(x2 - x1 + 1) * (y2 - y1 + 1);
    // The sides are tested too, because two negative ones give a positive product: -2 * -3 = 6.
    if (x2 < x1 || y2 < y1 || n <= 0)
        return;
    double sums[3] = {0.0, 0.0, 0.0};
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            const QRgb p = image.pixel(x, y);
            sums[0] += qRed(p) / 255.0;
            sums[1] += qGreen(p) / 255.0;
            sums[2] += qBlue(p) / 255.0;
        }
    const ColorBase::CcRgbS mean{static_cast<float>(sums[0] / n), static_cast<float>(sums[1] / n),
                                 static_cast<float>(sums[2] / n)};
    CIEColor::Rgb2LabColor(mean, m_lab[patch][0], m_lab[patch][1], m_lab[patch][2],
                           static_cast<ColorBase::CcModeE>(m_mode));
}

void CustomizeDlg::OnClickedDataFile()
{
    const QString path = OpenFile(QStringLiteral("Imatest 3.4 CSV Data(*.csv)"), this);
    if (path.isEmpty())
        return;
    ImportImatestCsv(path);
    m_preset->setCurrentIndex(0);
}

// The table changes only after the whole set of patch lines has been read; a failure before that
// shows a message and returns.
void CustomizeDlg::ImportImatestCsv(const QString &path)
{
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &reason)
        != TbxBoundedRead::READ) {
        const QString unreadable = QStringLiteral("Cannot read data from the input file! Maybe this file is "
                                                  "invalid, or using by another application.");
        TbxMessageBox::Warning(kWarning, TbxBoundedRead::NamingFile(unreadable, path, reason), QMessageBox::Ok, QMessageBox::NoButton,
                               this);
        return;
    }
    QTextStream in(&file);
    QString line = in.readLine();
    int lineNumber = 1;
    bool previousEmpty = false;
    // Stops at the header or at two empty lines in a row. readLine returns an empty text at the
    // end of the file, so a file without the header also ends here; a single blank line is passed
    // over.
    while (!line.contains(kHeader)) {
        const bool empty = line.isEmpty();
        if (empty && previousEmpty) {
            TbxMessageBox::Warning(kWarning,
                                   QStringLiteral("Cannot find the target data lines.Maybe this file is "
                                                  "modified after exported from imatest\n%1")
                                       .arg(path),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        previousEmpty = empty;
        line = in.readLine();
        ++lineNumber;
    }
    double measured[CC_PATCH_NUM][3];
    double ideal[CC_PATCH_NUM][3];
    const ImatestRows rows{path, line.split(QLatin1Char(',')), lineNumber};
    QString error;
    if (!ReadImatestRows(in, rows, measured, ideal, error)) {
        // An empty error means a missing or short line, a filled one a number that was refused.
        if (!error.isEmpty()) {
            TbxMessageBox::Error(QStringLiteral("Error"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        TbxMessageBox::Error(QStringLiteral("Error"),
                             QStringLiteral("La * b *data for some patches are missing. Maybe this file is modified "
                                            "after exported from imatest.\n%1")
                                 .arg(path),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    file.close();
    ChooseLabSet(measured, ideal, rows);
}

// Falls back to the field's number, counted from 1, when the header has fewer names than the rows
// have fields: field 9 becomes "10".
QString CustomizeDlg::FieldName(const ImatestRows &rows, int field)
{
    return field < rows.header.size() ? rows.header[field] : QString::number(field + 1);
}

// Expects the 24 patch lines right after the header. On false the arrays may be partly filled, so
// the caller must not use them.
bool CustomizeDlg::ReadImatestRows(QTextStream &in, const ImatestRows &rows, double measured[][3], double ideal[][3],
                                   QString &error)
{
    for (int k = 0; k < CC_PATCH_NUM; ++k) {
        const QString line = in.readLine();
        const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (line.isEmpty() || fields.size() < kImatestFields)
            return false;
        // Line k holds patch k: a zone out of its place would give its values to another patch.
        int zone = 0;
        if (!TbxFiniteNumber::ReadIntIn(fields[0], k + 1, k + 1,
                                        TbxFiniteNumber::Field(FieldName(rows, 0), rows.path, rows.headerLine + 1 + k),
                                        zone, error))
            return false;
        for (int f = kFirstLabField; f < kImatestFields; ++f) {
            const TbxFiniteNumber::Field field(FieldName(rows, f), rows.path, rows.headerLine + 1 + k);
            double &value = f < kFirstLabField + 3 ? measured[k][f - kFirstLabField] : ideal[k][f - kFirstLabField - 3];
            if (!TbxFiniteNumber::ReadDoubleIn(fields[f], -DBL_MAX, DBL_MAX, field, value, error))
                return false;
        }
    }
    return true;
}

void CustomizeDlg::ChooseLabSet(const double measured[][3], const double ideal[][3], const ImatestRows &rows)
{
    const QMessageBox::StandardButton answer = TbxMessageBox::Question(
        QStringLiteral("Select La * b *Set"),
        QStringLiteral("Would you like to use 'meas' La * b *set?\r\n\r\n(if you select 'No',the program will use "
                       "the 'ideal' La * b *set"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this);
    // Any answer but Yes takes the ideal set.
    const bool measuredSet = answer == QMessageBox::Yes;
    const double(*chosen)[3] = measuredSet ? measured : ideal;
    // A value beyond L* 0..100 or a*, b* -128..127 is limited, with a note naming it.
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        for (int k = 0; k < 3; ++k) {
            const double low = k == 0 ? 0.0 : -128.0, high = k == 0 ? 100.0 : 127.0;
            const double used = std::clamp(chosen[i][k], low, high);
            if (used != chosen[i][k]) {
                // The three ideal columns follow the three measured ones: a limited ideal b* is
                // field 7 + 3 + 2 = 12.
                const TbxFiniteNumber::Field field(FieldName(rows, kFirstLabField + (measuredSet ? 0 : 3) + k), rows.path,
                                                   rows.headerLine + 1 + i);
                TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING,
                                                 TbxFiniteNumber::LimitedNote(field, chosen[i][k], used) + QLatin1Char('\n'));
            }
            m_lab[i][k] = float(used);
        }
    }
    FillTable();
}
