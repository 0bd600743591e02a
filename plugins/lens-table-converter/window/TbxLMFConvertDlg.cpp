/*
 * Collects two number lists, a field of view and a table type, has the shared manager convert
 * them, then shows, exports or applies the resulting table. The manager holds the field of view,
 * and the text line and slider are redrawn from it after each edit. Convert and Apply only start
 * work: the controls are disabled once it has begun, and the manager's ConvertFinish and
 * CommunicationResult signals enable them again. Init must follow construction, as it fills the
 * combo boxes and sets the slider range.
 */
#include "window/TbxLMFConvertDlg.h"

#include "util/TbxFiniteNumber.h"

#include "TbxFormParts.h"
#include "convert/TbxLMFConvertManager.h"

#include "model/TbxDebugManager.h"
#include "model/TbxSupportUiType.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "util/TbxBoundedRead.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace TbxLmf {

namespace {

using TbxBusEdit::Named;

constexpr int VI_FEATURE = 14;
constexpr int VPSS_FEATURE = 4;
// The slider holds whole numbers, so it counts ten-thousandths of the field of view: 123.4567 is
// position 1234567. This matches the four decimals the text field shows.
constexpr double SLIDER_SCALE = 10000.0;

const char USAGE[] =
    "1. Input or import the Lens Angle Data and the Lens Mapping Table (Both  of them \nconsisted of float numbers, "
    "separated by half-width commas).\n\n2. Set Lens Fov value, which has a range of [90, 360).\n\n3. Input table "
    "type(Distortion,LensMappingCurve),default value is Distortion.If \nLens Mapping Table is the difference between "
    "the lens model and\nideal Equidistance model,select Distortion here.If the entry table describes the \nlens "
    "mapping curve,which is the correspondence between the incident angle of \nthe lens and the true image height,"
    "the lens mode is selected here.\n\n4. Click on the 'Convert' button.";

QTextEdit *ListEdit(QWidget *parent, const char *name)
{
    auto *edit = Named(new QTextEdit(parent), name);
    edit->setFont(QFont(QStringLiteral("Consolas")));
    return edit;
}

TbxLMFConvertManager *Manager() { return TbxLMFConvertManager::GetInstance(); }

} // namespace

// An empty table gives an empty text. Export writes this text as it stands, so a change of layout
// here also changes the exported file.
QString FormatTable(const QVector<quint16> &table)
{
    QString text;
    for (int i = 0; i < table.size(); ++i) {
        // Five characters fit the largest 16-bit value, 65535, so the columns stay aligned; 42
        // becomes three spaces and "42".
        text += QStringLiteral("%1").arg(unsigned(table[i]), 5);
        if (i + 1 < table.size())
            text += QStringLiteral(", ");
        // With ten values, the eighth is followed by a comma, a space and a line break, and the
        // tenth by nothing. With 128, the last line also ends in a break, but without a comma.
        if ((i + 1) % 8 == 0)
            text += QLatin1Char('\n');
    }
    return text;
}

TbxLMFConvertDlg::TbxLMFConvertDlg(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: the connections below need the widgets it creates, and the title call reads
    // the window title it sets.
    SetupUi();
    setWindowIcon(QIcon(QStringLiteral(":/images/vendor_tool.ico")));
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    // The conversion and the board write have no Cancel: their ends tell nothing while the
    // window is closed.
    new TbxWindowWork(this, nullptr, nullptr);
    connect(btnAngleImport, SIGNAL(clicked()), this, SLOT(OnClickAngleImport()));
    connect(btnDistImport, SIGNAL(clicked()), this, SLOT(OnClickDistortionImport()));
    connect(btnConvert, SIGNAL(clicked()), this, SLOT(OnClickConvert()));
    connect(btnExport, SIGNAL(clicked()), this, SLOT(OnClickExport()));
    connect(btnApply, SIGNAL(clicked()), this, SLOT(OnClickApply()));
    connect(edFov, SIGNAL(editingFinished()), this, SLOT(OnKillFocusFov()));
    connect(sldFov, SIGNAL(valueChanged(int)), this, SLOT(OnHScroll(int)));
    connect(Manager(), SIGNAL(ConvertFinish(bool)), this, SLOT(OnConvertFinish(bool)));
    connect(Manager(), SIGNAL(CommunicationResult(bool)), this, SLOT(OnCommunicationEnd(bool)));
}

TbxLMFConvertDlg::~TbxLMFConvertDlg() = default;

// Builds the widgets and layouts only. The combo boxes stay empty and the slider keeps its default
// range until Init.
void TbxLMFConvertDlg::SetupUi()
{
    setObjectName(QStringLiteral("TbxLMFConvertDlg"));
    setWindowTitle(QStringLiteral("Tbx LMF Converter"));
    resize(712, 819);
    setFont(QFont(QStringLiteral("Arial")));
    auto *outer = new QVBoxLayout(this);

    auto *usageBox = Named(new QGroupBox(QStringLiteral(" Usage"), this), "groupBox");
    auto *usageLayout = new QVBoxLayout(usageBox);
    usageLayout->addWidget(Named(new QLabel(QLatin1String(USAGE), usageBox), "label_6"));
    outer->addWidget(usageBox);

    auto *inputBox = Named(new QGroupBox(QStringLiteral(" Input Parameters"), this), "groupBox_2");
    auto *input = new QGridLayout(inputBox);
    edAngle = ListEdit(inputBox, "edAngle");
    edDist = ListEdit(inputBox, "edDist");
    btnAngleImport = Named(new QPushButton(QStringLiteral("Import"), inputBox), "btnAngleImport");
    btnDistImport = Named(new QPushButton(QStringLiteral("Import"), inputBox), "btnDistImport");
    edFov = Named(new QLineEdit(inputBox), "edFov");
    sldFov = Named(new QSlider(Qt::Horizontal, inputBox), "sldFov");
    cbTableType = Named(new QComboBox(inputBox), "cbTableType");
    input->addWidget(Named(new QLabel(QStringLiteral("Lens Angle:"), inputBox), "label"), 0, 0);
    input->addWidget(edAngle, 0, 1, 1, 2);
    input->addWidget(btnAngleImport, 0, 3);
    input->addWidget(Named(new QLabel(QStringLiteral("Lens Mapping Table:"), inputBox), "label_2"), 1, 0);
    input->addWidget(edDist, 1, 1, 1, 2);
    input->addWidget(btnDistImport, 1, 3);
    input->addWidget(Named(new QLabel(QStringLiteral("Lens Fov:"), inputBox), "label_3"), 2, 0);
    input->addWidget(edFov, 2, 1);
    input->addWidget(sldFov, 2, 2, 1, 2);
    input->addWidget(Named(new QLabel(QStringLiteral("Input table type:"), inputBox), "label_4"), 3, 0);
    input->addWidget(cbTableType, 3, 1);
    outer->addWidget(inputBox);

    auto *resultBox = Named(new QGroupBox(QStringLiteral(" Result"), this), "groupBox_3");
    auto *result = new QGridLayout(resultBox);
    edResult = ListEdit(resultBox, "edResult");
    edResult->setReadOnly(true);
    btnConvert = Named(new QPushButton(QStringLiteral("Convert"), resultBox), "btnConvert");
    btnExport = Named(new QPushButton(QStringLiteral("Export Result"), resultBox), "btnExport");
    cbPos = Named(new QComboBox(resultBox), "cbPos");
    btnApply = Named(new QPushButton(QStringLiteral("Apply to Board"), resultBox), "btnApply");
    result->addWidget(edResult, 0, 0, 1, 5);
    result->addWidget(btnConvert, 1, 0);
    result->addWidget(btnExport, 1, 1);
    result->addWidget(Named(new QLabel(QStringLiteral("Pos:"), resultBox), "label_5"), 1, 2);
    result->addWidget(cbPos, 1, 3);
    result->addWidget(btnApply, 1, 4);
    outer->addWidget(resultBox, 1);
}

// Meant to run once per window, since a second call would append the combo box entries again. When
// the manager fails to set up, it returns before touching any control.
bool TbxLMFConvertDlg::Init()
{
    if (!Manager()->Init()) {
        Warn(Manager()->GetLastError());
        return false;
    }
    // Without the block, setting the range or value could emit valueChanged, and OnHScroll would
    // then overwrite the manager's field of view with the slider's position.
    const bool blocked = sldFov->blockSignals(true);
    // In slider steps this is 90.0000 to 359.9999: the upper bound of 360 is excluded, so the last
    // position is one step below it.
    sldFov->setRange(900000, 3599999);
    sldFov->setValue(int(std::trunc(Manager()->GetFov() * SLIDER_SCALE)));
    sldFov->blockSignals(blocked);
    for (QTextEdit *edit : {edAngle, edDist, edResult})
        edit->setWordWrapMode(QTextOption::WrapAnywhere);
    // The order matters, because OnClickConvert passes the index itself to the manager: 0 for
    // Distortion, 1 for LensMappingCurve.
    cbTableType->addItems({QStringLiteral("Distortion"), QStringLiteral("LensMappingCurve")});
    cbTableType->setCurrentIndex(0);
    const TbxDebugManager *tables = TbxDebugManager::getInstance();
    // Only supported positions are offered. OnClickApply therefore goes by the entry's text, as
    // VPSS sits at index 0 when VI is absent.
    if (tables->IsSupport(TbxComm::TbxSupportUiTypeE(VI_FEATURE)))
        cbPos->addItem(QStringLiteral("VI"));
    if (tables->IsSupport(TbxComm::TbxSupportUiTypeE(VPSS_FEATURE)))
        cbPos->addItem(QStringLiteral("VPSS"));
    // With neither position supported there is nowhere to write the table, so Apply stays disabled
    // for good, while Convert and Export still work.
    if (cbPos->count() > 0)
        cbPos->setCurrentIndex(0);
    else
        m_applyAllowed = false;
    SetControlsEnabled(true);
    return true;
}

void TbxLMFConvertDlg::paintEvent(QPaintEvent *event)
{
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QWidget::paintEvent(event);
}

// Drops the message when the window is closed, so work that ends after closing does not raise a
// box.
void TbxLMFConvertDlg::Warn(const QString &text)
{
    if (!TbxWindowWork::IsWindowClosed(this))
        TbxMessageBox::Warning(QStringLiteral("Error"), text);
}

// Passing true does not enable everything: Export and Apply also need a converted table, so
// m_converted has to be updated before this call. The two combo boxes are not touched and stay
// usable while work runs.
void TbxLMFConvertDlg::SetControlsEnabled(bool enabled)
{
    for (QWidget *control : {static_cast<QWidget *>(btnAngleImport), static_cast<QWidget *>(btnDistImport),
                             static_cast<QWidget *>(btnConvert), static_cast<QWidget *>(edAngle),
                             static_cast<QWidget *>(edDist), static_cast<QWidget *>(edFov),
                             static_cast<QWidget *>(sldFov)})
        control->setEnabled(enabled);
    btnExport->setEnabled(enabled && m_converted);
    btnApply->setEnabled(enabled && m_converted && m_applyAllowed);
}

// Redraws both controls from the manager's value, so they show what it holds and not what was
// typed. The slider's signals are blocked because OnHScroll calls this method and would otherwise
// be entered again.
void TbxLMFConvertDlg::ShowFov()
{
    const double fov = Manager()->GetFov();
    edFov->setText(QString::number(fov, 'f', 4));
    // The tiny bias keeps a value typed on the slider from truncating to the step below it.
    const bool blocked = sldFov->blockSignals(true);
    // A product such as 1234566.9999999998 would truncate to 1234566; with the bias it gives
    // 1234567.
    sldFov->setValue(int(std::trunc(fov * SLIDER_SCALE + 1e-6)));
    sldFov->blockSignals(blocked);
}

void TbxLMFConvertDlg::OnKillFocusFov()
{
    // A finite number outside the range is taken at its nearer end; any other text keeps the field
    // of view, with the range.
    const TbxFiniteNumber::Field field(QStringLiteral("Lens Fov"));
    double value = 0.0;
    QString error, unused;
    // The second read runs only if the first fails, and accepts any finite number. "400" fails the
    // range but is then read as 400 and handed to SetFov; "abc" fails both. The second read's
    // message goes to unused, so error keeps the one from the ranged read.
    const bool read = TbxFiniteNumber::ReadDoubleIn(edFov->text(), TbxLMFConvertManager::FOV_MIN,
                                                    TbxLMFConvertManager::FOV_MAX, field, value, error)
                      || TbxFiniteNumber::ReadDoubleIn(edFov->text(), -DBL_MAX, DBL_MAX, field, value, unused);
    if (read)
        Manager()->SetFov(value);
    // Runs in both cases: after a good read it shows the value the manager took, after a bad one
    // it puts the previous value back in place of the rejected text.
    ShowFov();
    if (!read)
        Warn(error);
}

void TbxLMFConvertDlg::OnHScroll(int value)
{
    // The scale is a double, so the division keeps the decimals: 1234567 becomes 123.4567.
    Manager()->SetFov(value / SLIDER_SCALE);
    ShowFov();
}

void TbxLMFConvertDlg::OnClickAngleImport() { ImportTable(true); }

void TbxLMFConvertDlg::OnClickDistortionImport() { ImportTable(false); }

// Shared by both Import buttons; angles selects the parser and the field to fill. A cancelled
// dialog, a failed open or a refused list leaves the field's text as it was.
void TbxLMFConvertDlg::ImportTable(bool angles)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.title = QStringLiteral("Open");
    request.acceptMode = QFileDialog::AcceptOpen;
    request.fileMode = QFileDialog::ExistingFile;
    request.filter = QStringLiteral("Text Files (*.txt)");
    request.startPath = QStringLiteral(".");
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    if (!answer.accepted || answer.selected.isEmpty() || answer.selected.first().isEmpty())
        return;
    QFile file(answer.selected.first());
    QString reason;
    // Text mode: CR LF lines read as the LF lines the list reader takes.
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &reason)
        != TbxBoundedRead::READ) {
        Warn(TbxBoundedRead::Explain(QStringLiteral("Open file fail."), file.fileName(), reason));
        return;
    }
    QString text;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // A line is cut at its first zero byte, which drops the rest of it, line end included.
        const int zero = line.indexOf('\0');
        if (zero >= 0)
            line.truncate(zero);
        text += QString::fromUtf8(line);
    }
    // A file that is no list of the converter is refused before the field changes.
    TbxLMFConvertManager *manager = Manager();
    if (!(angles ? manager->ParseAngles(text) : manager->ParseMapping(text))) {
        Warn(QStringLiteral("%1: %2").arg(file.fileName(), manager->GetLastError()));
        return;
    }
    (angles ? edAngle : edDist)->setPlainText(text);
}

void TbxLMFConvertDlg::OnClickConvert()
{
    TbxLMFConvertManager *manager = Manager();
    // The fields are parsed again because they can be edited after an import. Evaluation stops at
    // the first failure, so GetLastError belongs to the list that was refused.
    if (!manager->ParseAngles(edAngle->toPlainText()) || !manager->ParseMapping(edDist->toPlainText())) {
        Warn(manager->GetLastError());
        return;
    }
    manager->SetTableType(cbTableType->currentIndex());
    // The counts come from the lists just parsed, so this check has to follow both parses.
    if (manager->AngleCount() != manager->MappingCount()) {
        Warn(QStringLiteral("The number of floats from             Lens Angle Data and Lens Mapping Table must be the same."));
        return;
    }
    // Controls are disabled only when the conversion has started, as OnConvertFinish is what
    // enables them again. If the start fails, they stay usable and an earlier result remains.
    if (manager->StartConvert())
        SetControlsEnabled(false);
    else
        Warn(manager->GetLastError());
}

void TbxLMFConvertDlg::OnConvertFinish(bool bConverted)
{
    // Set before SetControlsEnabled below, which reads it. After a failure the result is cleared
    // and Export and Apply stay disabled until a conversion succeeds.
    m_converted = bConverted;
    if (bConverted) {
        edResult->setPlainText(FormatTable(Manager()->GetResult()));
    } else {
        Warn(Manager()->GetLastError());
        edResult->clear();
    }
    SetControlsEnabled(true);
}

void TbxLMFConvertDlg::OnClickExport()
{
    QString path = QStringLiteral("ConvertResult.txt");
    // The path goes in as the suggested name and comes back as the choice; empty means there is
    // nothing to write.
    QFileDialogEx::CallSave(QStringLiteral(".txt"), QStringLiteral("Text Files (*.txt)"), path);
    if (path.isEmpty())
        return;
    if (!TbxAtomicWriter::Write(path, edResult->toPlainText().toUtf8())) {
        Warn(QStringLiteral("Failed to create or open file on the selected path!"));
        return;
    }
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Successfully written LMF data."));
}

void TbxLMFConvertDlg::OnClickApply()
{
    const int position = cbPos->currentText() == QLatin1String("VI") ? 0 : 1;
    // A started write returns true and disables the controls until OnCommunicationEnd; false
    // leaves them enabled.
    SetControlsEnabled(!Manager()->ApplyToBoard(position, 0));
}

void TbxLMFConvertDlg::OnCommunicationEnd(bool ret)
{
    // Done before the closed check, so that a window closed during the write does not keep its
    // controls disabled.
    SetControlsEnabled(true);
    if (TbxWindowWork::IsWindowClosed(this))
        return;
    if (ret)
        TbxMessageBox::Information(QStringLiteral("Tunebench"), QStringLiteral("Successfully applied LMF data to the board!"));
    else
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to apply LMF data to the board!"));
}

} // namespace TbxLmf
