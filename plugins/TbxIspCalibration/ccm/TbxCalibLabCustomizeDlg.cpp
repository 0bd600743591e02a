/*
 * Edits the 24 reference Lab values in m_lab, a working copy of the manager's refLab, and shows
 * them in a table with a colour sample per patch. Typed values and the three imports change only
 * the copy; OK and Calibrate write it back, and Cancel reloads it. A click on a colour sample
 * works the other way round: the runner changes refLab in the manager and the result is copied
 * into m_lab. Filling the table emits the same signal as typing, so the edit connection is
 * switched off around the bulk update after an import.
 */
#include "ccm/TbxCalibLabCustomizeDlg.h"
#include "dialogs/TbxCalibNumberField.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMLabFiles.h"
#include "ccm/CCMMatlab.h"
#include "util/TbxDialogSeam.h"
#include "ccm/CcmUnitData.h"
#include "ccm/TbxCCMLabImageDlg.h"
#include "colour/XriteSelDlg.h"
#include "rawlist/TbxCalibManager.h"
#include "storage/CTextDataStorage.h"

#include "colorimetry.h"

#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextStream>

#include <cmath>

const QString TbxCalibLabCustomizeDlg::BusyText = QStringLiteral(
    "The calibration tool has not been initialized or there are other blocking processes in progress, please wait");

namespace {

const QString kTextUnreadable = QStringLiteral("Cannot read data from the input file! Maybe this file is invalid,");
const QString kCsvUnreadable =
    QStringLiteral("Cannot read data from the input file! Maybe this file is invalid,or using by another application.");
const QString kImageUnreadable = QStringLiteral("Failed to load image. Maybe the file is an invalid, or being used.");
const QColor kLabelGrey(224, 224, 224);
// Columns 0 and 1 hold labels, so patches occupy columns 2 to 7.
constexpr int kPatchColumn = 2;

CCMCalibParam &Param()
{
    return CCMCalibManager::GetInstance()->GetCalibData().GetParam();
}

// A Lab value as the table shows it: two decimals, rounded half away from zero in float.
QString ShownLab(double v)
{
    // The small push away from zero settles ties that binary storage may hold slightly low: 12.345
    // becomes 12.3455 and shows as 12.35, and -12.345 shows as -12.35.
    const float shown = float(v > 0 ? v + 0.0005 : v - 0.0005);
    return QString::number(double(shown), 'f', 2);
}

int PatchOf(int row, int column)
{
    // Row 5, column 4 lies in the second group: 6 * (5 / 4) + 4 - 2 = 8, counted from 0.
    return LabUnitData::LabPatchesPerRow * (row / LabUnitData::LabRowNameCount) + column - kPatchColumn;
}

const char *const kLabNames[3] = {"L", "a*", "b*"};

// The name of a Lab value of a file, for its messages.
QString LabField(const QString &path, int patch, int component)
{
    return QStringLiteral("%1, patch %2, %3").arg(path).arg(patch + 1).arg(QLatin1String(kLabNames[component]));
}

// The first Lab value outside L 0..100, a* and b* -128..127, as a refusal naming the file,
// patch and component; empty when every value lies within.
QString LabOutside(const QString &path, const double (&lab)[24][3])
{
    // Limiting a value and comparing it with itself lets ClampLab decide the range; a NaN is
    // caught too, since it differs from everything.
    for (int patch = 0; patch < 24; ++patch)
        for (int c = 0; c < 3; ++c)
            if (CCMLabFiles::ClampLab(c, lab[patch][c]) != lab[patch][c])
                return QStringLiteral("%1: %2 is not within %3.")
                    .arg(LabField(path, patch, c), CTextDataStorage::NumberText(lab[patch][c]),
                         c == 0 ? QStringLiteral("0 to 100") : QStringLiteral("-128 to 127"));
    return QString();
}

// message for a file that could not be read, with the reason when it exists but was refused.
bool ReadLines(const QString &path, QStringList &lines, const QString &message, QString &refusal)
{
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &reason)
        != TbxBoundedRead::READ) {
        refusal = TbxBoundedRead::Explain(message, path, reason);
        return false;
    }
    QTextStream stream(&file);
    while (!stream.atEnd())
        lines << stream.readLine();
    // Set before the result is known, so refusal has meaning only when false is returned; a read
    // error midway leaves the lines read so far in the list.
    refusal = message;
    return file.error() == QFile::NoError;
}

// The file of an import; empty when none was chosen.
QString ChooseFile(const QString &suffix, const QString &filter)
{
    QString path;
    QFileDialogEx::CallOpen(suffix, filter, path, QFileDialog::ExistingFile);
    return path;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, bool fixed)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    if (fixed)
        button->setFixedSize(100, 25);
    else
        button->setMinimumSize(100, 25);
    return button;
}

} // namespace

TbxCalibLabCustomizeDlg::TbxCalibLabCustomizeDlg(QWidget *parent)
    : QDialog(parent)
{
    // The order matters: the table must exist before InitTable, its items before RefreshTable
    // writes through them, and m_lab must be filled before it is shown. Edits are connected last,
    // so that this first fill is not taken for typing.
    BuildForm();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CopyFromData();
    InitTable();
    RefreshTable();
    connect(m_table, &QTableWidget::itemClicked, this, &TbxCalibLabCustomizeDlg::OnStdColorItemClicked);
    ConnectEdits(true);
}

TbxCalibLabCustomizeDlg::~TbxCalibLabCustomizeDlg()
{
    ConnectEdits(false);
}

void TbxCalibLabCustomizeDlg::BuildForm()
{
    setObjectName(QStringLiteral("TbxCalibLabCustomizeDlg"));
    setWindowTitle(QStringLiteral("LAB Customization"));
    resize(620, 541);
    setMinimumSize(619, 518);
    setMaximumSize(720, 600);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    auto *group = new QGroupBox(QStringLiteral("Standard Color(In CIELab)"), this);
    group->setObjectName(QStringLiteral("groupBox"));
    group->setFixedSize(602, 57);
    auto *imports = new QHBoxLayout(group);
    imports->setObjectName(QStringLiteral("horizontalLayout"));
    auto *label = new QLabel(QStringLiteral("Import From:"), group);
    label->setObjectName(QStringLiteral("label"));
    imports->addWidget(label);
    QPushButton *text = Button(group, "btnTextFile", QStringLiteral("Text File"), false);
    QPushButton *csv = Button(group, "btnImatest", QStringLiteral("Imatest CSV"), false);
    QPushButton *image = Button(group, "btnImage", QStringLiteral("Image"), false);
    imports->addWidget(text);
    imports->addWidget(csv);
    imports->addWidget(image);
    imports->addStretch();
    grid->addWidget(group, 0, 0);

    m_table = new QTableWidget(LabUnitData::LabTableRows, 8, this);
    m_table->setObjectName(QStringLiteral("tableLAB"));
    QFont font = m_table->font();
    font.setPointSize(8);
    m_table->setFont(font);
    m_table->horizontalHeader()->setVisible(false);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setDefaultSectionSize(75);
    m_table->horizontalHeader()->setMinimumSectionSize(75);
    m_table->verticalHeader()->setDefaultSectionSize(25);
    m_table->verticalHeader()->setMinimumSectionSize(25);
    m_table->verticalHeader()->setHighlightSections(false);
    for (int column = kPatchColumn; column < 8; ++column)
        m_table->setHorizontalHeaderItem(column, new QTableWidgetItem(QStringLiteral("Column %1").arg(column - 1)));
    grid->addWidget(m_table, 1, 0);

    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addStretch();
    QPushButton *exportLab = Button(this, "btnExportLAB", QStringLiteral("Export LAB"), true);
    m_calibrate = Button(this, "btnCalibrate", QStringLiteral("Calibrate"), true);
    QPushButton *ok = Button(this, "btnOk", QStringLiteral("OK"), true);
    QPushButton *cancel = Button(this, "btnCancel", QStringLiteral("Cancel"), true);
    for (QPushButton *button : {exportLab, m_calibrate, ok, cancel})
        buttons->addWidget(button);
    grid->addLayout(buttons, 2, 0);

    // These connections are matched by name at run time: a renamed slot still compiles, but its
    // button then does nothing.
    connect(text, SIGNAL(clicked()), this, SLOT(OnClickImportTextFile()));
    connect(csv, SIGNAL(clicked()), this, SLOT(OnClickImportCSV()));
    connect(image, SIGNAL(clicked()), this, SLOT(OnClickImportImg()));
    connect(m_calibrate, SIGNAL(clicked()), this, SLOT(OnClickedLabCustomiseCalib()));
    connect(exportLab, SIGNAL(clicked()), this, SLOT(OnBnClickedExportLab()));
    connect(ok, SIGNAL(clicked()), this, SLOT(OnOK()));
    connect(cancel, SIGNAL(clicked()), this, SLOT(OnCancel()));
}

void TbxCalibLabCustomizeDlg::InitTable()
{
    for (int row = 0; row < LabUnitData::LabTableRows; ++row) {
        for (int column = 0; column < 8; ++column) {
            auto *item = new QTableWidgetItem();
            if (column == 0)
                item->setText(LabUnitData::LabTableGroupText(row));
            else if (column == 1)
                item->setText(LabUnitData::LabTableRowName(row));
            if (column < kPatchColumn)
                item->setBackground(QBrush(kLabelGrey));
            // The table takes ownership. Each of its cells gets an item, so that item(row, column)
            // can be used elsewhere without a null check.
            m_table->setItem(row, column, item);
        }
    }
}

void TbxCalibLabCustomizeDlg::ConnectEdits(bool connected)
{
    // UniqueConnection keeps a repeated call from doubling the slot; it works here because the
    // slot is a member function and not a lambda.
    if (connected)
        connect(m_table, &QTableWidget::itemChanged, this, &TbxCalibLabCustomizeDlg::OntableLABItemChanged,
                Qt::UniqueConnection);
    else
        disconnect(m_table, &QTableWidget::itemChanged, this, &TbxCalibLabCustomizeDlg::OntableLABItemChanged);
}

void TbxCalibLabCustomizeDlg::RefreshTable()
{
    for (int patch = 0; patch < 24; ++patch) {
        // Patch 8 gives row 4 * (8 / 6) = 4 and column 2 + 8 % 6 = 4: its sample cell is in row 4,
        // and L, a*, b* in rows 5, 6, 7.
        const int row = LabUnitData::LabRowNameCount * (patch / LabUnitData::LabPatchesPerRow);
        const int column = kPatchColumn + patch % LabUnitData::LabPatchesPerRow;
        for (int c = 0; c < 3; ++c)
            m_table->item(row + 1 + c, column)->setText(ShownLab(m_lab[patch][c]));
        UpdatePatchColor(patch);
    }
}

// Fills the table with edits disconnected. Otherwise each changed cell would be parsed back from
// its two-decimal text, and m_lab would lose the digits the table does not show.
void TbxCalibLabCustomizeDlg::RefreshTableQuietly()
{
    ConnectEdits(false);
    RefreshTable();
    ConnectEdits(true);
}

void TbxCalibLabCustomizeDlg::UpdatePatchColor(int patch)
{
    double r = 0, g = 0, b = 0;
    lab2rgb(m_lab[patch][0], m_lab[patch][1], m_lab[patch][2], &r, &g, &b);
    // Components are truncated to 0..255 levels, so 0.5 gives 127. A value that is not finite
    // becomes -1, which the range test below rejects, because converting it to int would be
    // undefined.
    const auto level = [](double v) { return std::isfinite(v) ? std::trunc(v * 255.0) : -1.0; };
    const double red = level(r), green = level(g), blue = level(b);
    const auto inside = [](double v) { return v >= 0.0 && v <= 255.0; };
    QBrush brush(Qt::SolidPattern);
    // One component out of range, such as 1.02 giving 260, leaves the sample with an invalid
    // QColor instead of a limited colour.
    brush.setColor(inside(red) && inside(green) && inside(blue) ? QColor(int(red), int(green), int(blue)) : QColor());
    const int row = LabUnitData::LabRowNameCount * (patch / LabUnitData::LabPatchesPerRow);
    m_table->item(row, kPatchColumn + patch % LabUnitData::LabPatchesPerRow)->setBackground(brush);
}

void TbxCalibLabCustomizeDlg::CopyFromData()
{
    // refLab and m_lab both hold 24 by 3 values stored without gaps, so 72 values are copied in
    // one run.
    std::copy(&Param().refLab[0][0], &Param().refLab[0][0] + 72, &m_lab[0][0]);
}

void TbxCalibLabCustomizeDlg::CopyToData() const
{
    std::copy(&m_lab[0][0], &m_lab[0][0] + 72, &Param().refLab[0][0]);
}

void TbxCalibLabCustomizeDlg::EnableCalibrate(bool enable)
{
    m_calibrate->setEnabled(enable);
}

void TbxCalibLabCustomizeDlg::Fail(const QString &text)
{
    TbxMessageBox::Error(QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxCalibLabCustomizeDlg::OntableLABItemChanged(QTableWidgetItem *item)
{
    if (!item)
        return;
    const int row = item->row(), column = item->column();
    // The sample row gives 0 - 1 = -1 and is ignored. UpdatePatchColor sets the background there,
    // which emits this signal as well, so the test also ends that nested call.
    const int component = row % LabUnitData::LabRowNameCount - 1;
    if (column < kPatchColumn || column > 7 || component < 0)
        return;
    const int patch = PatchOf(row, column);
    const QString name = QStringLiteral("%1, %2, patch %3")
                             .arg(LabUnitData::LabTableGroupText(row), LabUnitData::LabTableRowName(row))
                             .arg(patch + 1);
    float value = 0.0f;
    // Text that is not accepted leaves m_lab alone. The signals are blocked while the cell is
    // restored, or the restored text would come back here as a new edit.
    if (!TbxCalibNumberField::TakeFinite(item->text(), name, value, this)) {
        // The cell shows again the value kept.
        const QSignalBlocker blocker(m_table);
        item->setText(ShownLab(m_lab[patch][component]));
        return;
    }
    // A typed value outside the range is limited, not refused as in a text file: L 120 is kept as
    // 100.
    m_lab[patch][component] = CCMLabFiles::ClampLab(component, double(value));
    UpdatePatchColor(patch);
}

bool TbxCalibLabCustomizeDlg::ImportTextFile(const QString &path)
{
    QStringList lines;
    QString refusal;
    if (!ReadLines(path, lines, kTextUnreadable, refusal)) {
        Fail(refusal);
        return false;
    }
    const CCMLabFiles::Numbers numbers = CCMLabFiles::ParseLabNumbers(lines);
    // Taken whole or not at all: every value within its range.
    double lab[24][3];
    // Numbers after the 72nd are ignored. lab stays uninitialised when parsing failed, so
    // LabOutside is called only if numbers.ok holds.
    if (numbers.ok)
        std::copy(numbers.values.begin(), numbers.values.begin() + 72, &lab[0][0]);
    const QString outside = numbers.ok ? LabOutside(path, lab) : QString();
    if (!numbers.ok)
        Fail(QStringLiteral("%1 (%2)").arg(numbers.error, path));
    else if (!outside.isEmpty())
        Fail(outside);
    else
        std::copy(&lab[0][0], &lab[0][0] + 72, &m_lab[0][0]);
    // After a refusal too, the table is redrawn from m_lab, which then still holds the former
    // values.
    RefreshTableQuietly();
    return numbers.ok && outside.isEmpty();
}

void TbxCalibLabCustomizeDlg::OnClickImportTextFile()
{
    const QString path = ChooseFile(QStringLiteral("txt"), QStringLiteral("Text File (*.txt)|*.txt||"));
    if (!path.isEmpty())
        ImportTextFile(path);
}

bool TbxCalibLabCustomizeDlg::ImportImatestCSV(const QString &path)
{
    QStringList lines;
    QString refusal;
    if (!ReadLines(path, lines, kCsvUnreadable, refusal)) {
        Fail(refusal);
        return false;
    }
    // Both sets are parsed before the question, so a bad file is reported without asking and
    // leaves m_lab unchanged.
    const CCMLabFiles::CsvSets sets = CCMLabFiles::ParseImatestCsv(lines, path);
    if (!sets.ok) {
        Fail(sets.error);
        return false;
    }
    const QMessageBox::StandardButton answer = TbxMessageBox::Question(
        QStringLiteral("Select La*b* Set"),
        QStringLiteral("Would you like to use 'meas' La*b* set?\r\n\r\n(if you select 'No', the program will use the "
                       "'ideal' La*b* set)"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this);
    // Any answer but Yes selects the ideal set.
    const float(*chosen)[3] = answer == QMessageBox::Yes ? sets.meas : sets.ideal;
    for (int patch = 0; patch < 24; ++patch) {
        for (int c = 0; c < 3; ++c) {
            m_lab[patch][c] = CCMLabFiles::ClampLab(c, double(chosen[patch][c]));
            // ClampLab returns a value within range unchanged, so an exact comparison finds the
            // limited ones. Each is logged and the import goes on.
            if (m_lab[patch][c] != double(chosen[patch][c]))
                TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING,
                                                 QStringLiteral("%1: %2 is limited to %3.\n")
                                                     .arg(LabField(path, patch, c),
                                                          CTextDataStorage::NumberText(chosen[patch][c]),
                                                          CTextDataStorage::NumberText(m_lab[patch][c])));
        }
    }
    RefreshTableQuietly();
    return true;
}

void TbxCalibLabCustomizeDlg::OnClickImportCSV()
{
    const QString path = ChooseFile(QStringLiteral("csv"), QStringLiteral("Imatest 3.x CSV Data (*.csv)|*.csv||"));
    if (!path.isEmpty())
        ImportImatestCSV(path);
}

bool TbxCalibLabCustomizeDlg::ImportImage(const QString &path)
{
    QImage image;
    QString reason;
    if (!TbxBoundedRead::LoadImage(QFile::decodeName(QFile::encodeName(path)), image, &reason)) {
        Fail(TbxBoundedRead::Explain(kImageUnreadable, path, reason));
        return false;
    }
    // Converted before placement receives the address. The dialog refers to this local image,
    // which is declared first and so is destroyed after it.
    image = image.convertToFormat(QImage::Format_RGB32);
    XriteSelDlg placement(&image);
    if (!TbxDialogSeam::RunModal(placement))
        return false;
    for (int patch = 0; patch < 24; ++patch) {
        const QRect r = placement.GetPatchRect(patch);
        const int left = std::max(r.left(), 0), top = std::max(r.top(), 0);
        // right and bottom are excluded by the loops: 10 to 20 averages the 10 columns 10..19.
        // Clipping to the image keeps pixel() within its bounds when a patch reaches over the
        // edge.
        const int right = std::min(r.right(), image.width()), bottom = std::min(r.bottom(), image.height());
        float sum[3] = {0, 0, 0};
        int count = 0;
        for (int x = left; x < right; ++x) {
            for (int y = top; y < bottom; ++y) {
                const QRgb pixel = image.pixel(x, y);
                sum[0] += float(qRed(pixel)) / 255.0f;
                sum[1] += float(qGreen(pixel)) / 255.0f;
                sum[2] += float(qBlue(pixel)) / 255.0f;
                ++count;
            }
        }
        // A patch wholly outside the image has no pixels; it keeps its former Lab, and a division
        // by zero is avoided.
        if (count == 0)
            continue;
        // The mean is taken over RGB scaled to 0..1 and converted once, not averaged over
        // per-pixel Lab values.
        rgb2lab(sum[0] / float(count), sum[1] / float(count), sum[2] / float(count), &m_lab[patch][0],
                &m_lab[patch][1], &m_lab[patch][2]);
    }
    RefreshTableQuietly();
    return true;
}

void TbxCalibLabCustomizeDlg::OnClickImportImg()
{
    const QString path = ChooseFile(QStringLiteral("bmp"), QStringLiteral("Image Files(*.bmp; *.jpg)|*.bmp;*.jpg||"));
    if (!path.isEmpty())
        ImportImage(path);
}

bool TbxCalibLabCustomizeDlg::ExportLabFile(const QString &path)
{
    // The export takes the working copy, including edits that OK has not yet stored in the
    // manager.
    QString text = CCMLabFiles::ExportText(m_lab);
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (TbxAtomicWriter::Save(path, text.toUtf8()) != TbxAtomicWriter::WRITTEN) {
        Fail(kTextUnreadable);
        return false;
    }
    return true;
}

void TbxCalibLabCustomizeDlg::OnBnClickedExportLab()
{
    // Carries the proposed name into the dialog and the chosen path out; when it comes back empty
    // nothing is written.
    QString path = LabUnitData::LabExportFileName;
    QFileDialogEx::CallSave(QStringLiteral("txt"), QStringLiteral("Text Files (*.txt)"), path);
    if (path.isEmpty())
        return;
    if (ExportLabFile(path))
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Successfully exported Lab data file."),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
    else
        Fail(QStringLiteral("Failded to exported Lab file."));
}

void TbxCalibLabCustomizeDlg::OnStdColorItemClicked(QTableWidgetItem *item)
{
    if (!item || item->row() % LabUnitData::LabRowNameCount != 0 || item->column() < kPatchColumn)
        return;
    // The selection highlight would cover the cell's colour.
    item->setSelected(false);
    // The runner works on the same manager data as a running calculation, so a pick has to wait
    // until none is busy.
    if (TbxCalibManager::GetInstance()->GetBusyCount() > 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), BusyText, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    const int patch = PatchOf(item->row(), item->column());
    CCMCalibParam &p = Param();
    // The runner renders from refLab, not from m_lab, so L is limited there before the image is
    // made.
    p.refLab[patch][0] = CCMLabFiles::ClampLab(0, p.refLab[patch][0]);
    CCMMatlab *runner = CCMMatlab::GetInstance();
    QString imagePath;
    if (!runner->LabToImage(patch, imagePath)) {
        Fail(runner->GetErrorText());
        return;
    }
    TbxCCMLabImageDlg pick(imagePath, this);
    // The dialog holds the loaded picture; the file belonged to this call only.
    QFile::remove(imagePath);
    if (!TbxDialogSeam::RunModal(pick, this))
        return;
    // OK in the dialog has stored labPoint; PointToLab turns it into the new refLab of this patch.
    // Calling it after a cancelled pick would use an earlier point.
    if (!runner->PointToLab(patch)) {
        Fail(runner->GetErrorText());
        return;
    }
    std::copy(p.refLab[patch], p.refLab[patch] + 3, m_lab[patch]);
    RefreshTable();
}

void TbxCalibLabCustomizeDlg::OnOK()
{
    CopyToData();
    accept();
}

void TbxCalibLabCustomizeDlg::OnCancel()
{
    // Returns m_lab to what the manager holds, in case the dialog is shown again. Values already
    // handed over by Calibrate are part of that and stay.
    CopyFromData();
    RefreshTable();
    reject();
}

void TbxCalibLabCustomizeDlg::OnClickedLabCustomiseCalib()
{
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    // One calculation at a time: a running one (of the page) refuses this one.
    if (raws->GetBusyCount() > 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               QStringLiteral("Another calibration process is currently running. Please wait."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // The calculation uses the manager's data, so the table's values must be there first.
    CopyToData();
    m_calibrate->setEnabled(false);
    // The count, the disabled button and the cleared flag come before the call, because Calibrate
    // runs in this thread and emits CalibFinishd before it returns. This method itself neither
    // lowers the count nor enables the button again.
    raws->IncreaseBusy();
    Param().useManualCcm = false;
    CCMMatlab::GetInstance()->Calibrate();
}
