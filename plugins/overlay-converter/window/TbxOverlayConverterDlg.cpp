/*
 * Builds the window and moves a logo through it: Browse loads and checks the picture, Convert
 * hands its path and the sizes to the shared converter, and the finish slot loads the strip from a
 * temporary file for display and saving. Buttons carry the state between these steps: they are
 * disabled while a conversion runs, and UpdateButtons sets them again from inputPath and
 * outputAvailable. A typed size passes through LimitSize, while Convert reads the fields once more
 * itself.
 */
#include "window/TbxOverlayConverterDlg.h"

#include "converter/TbxOSDConverter.h"
#include "window/TbxOSDImageView.h"

#include "util/PathManager.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "util/TbxBoundedRead.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <climits>

namespace TbxOsd {

namespace {

constexpr int kMaxOutputSize = 8192;
constexpr int kMinOutputSize = 100;

// The free functions here have no tr() of the class, so the translation context is named by hand
// and has to match the one in the translation files.
QString Tr(const char *text) { return QCoreApplication::translate("TbxOverlayConverterDlg", text); }

void ShowError(const QString &text) { TbxMessageBox::Error(Tr("Error"), text); }

const char kWidthName[] = "Width";
const char kHeightName[] = "Height";

// The whole number the size field shows; a number beyond the output sizes is read as it is. False
// with the message naming the field and the sizes when the text is no whole number.
bool ReadSize(const QLineEdit *edit, const char *name, int &size, QString &error)
{
    const TbxFiniteNumber::Field field{QLatin1String(name)};
    QString unused;
    // The first read sets the message with the limits; the second accepts any int and drops its
    // own message. So 9000 succeeds and is left for the caller to limit, while "12x" fails both.
    // The error text may be filled even on success, so go by the return value.
    return TbxFiniteNumber::ReadIntIn(edit->text(), kMinOutputSize, kMaxOutputSize, field, size, error)
           || TbxFiniteNumber::ReadIntIn(edit->text(), INT_MIN, INT_MAX, field, size, unused);
}

// The file chosen in a file dialog of the seam; empty when cancelled.
QString ChooseFile(TbxDialogSeam::Kind kind, const QString &title, const QString &start, const QString &filter)
{
    TbxDialogSeam::Request request;
    request.kind = kind;
    request.title = title;
    request.startPath = start;
    request.filter = filter;
    // Opening requires a file that exists; the other kind is for saving, where the file may be
    // new.
    if (kind == TbxDialogSeam::FileDialog)
        request.fileMode = QFileDialog::ExistingFile;
    else
        request.acceptMode = QFileDialog::AcceptSave;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
}

QImage LoadImage(const QString &path)
{
    QImage image;
    // A failure shows only as a null image, so callers have to test isNull().
    TbxBoundedRead::LoadImage(QString::fromLocal8Bit(QFile::encodeName(path)), image);
    return image;
}

} // namespace

TbxOverlayConverterDlg::TbxOverlayConverterDlg(QWidget *parent)
    : QWidget(parent)
{
    // SetupForm has to come first, since the other two steps use the widgets it creates.
    SetupForm();
    InitDialog();
    InitConnections();
    // The conversion has no Cancel: its end tells nothing while the window is closed.
    new TbxWindowWork(this, nullptr, nullptr);
}

void TbxOverlayConverterDlg::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TbxOverlayConverterDlg"));
    resize(1196, 749);
    setWindowTitle(Tr("Tbx OSD Converter"));
    QFont font = this->font();
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto addLabel = [this, grid](const char *name, const char *text, int column) {
        auto *label = new QLabel(Tr(text), this);
        label->setObjectName(QLatin1String(name));
        grid->addWidget(label, 0, column);
    };
    auto addEdit = [this, grid](const char *name, int column) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        grid->addWidget(edit, 0, column);
        return edit;
    };
    auto addButton = [this, grid](const char *name, const char *text, int column) {
        auto *button = new QPushButton(Tr(text), this);
        button->setObjectName(QLatin1String(name));
        grid->addWidget(button, 0, column);
        return button;
    };
    addLabel("label", "Load Logo Image:", 0);
    edSrc = addEdit("edSrc", 1);
    // Only displays the path; conversions use inputPath, not this text.
    edSrc->setEnabled(false);
    edSrc->setReadOnly(true);
    edSrc->setMinimumSize(471, 25);
    btnBrowse = addButton("btnBrowse", "Browse", 2);
    addLabel("label_2", "Output Width:", 3);
    edWidth = addEdit("edWidth", 4);
    edWidth->setMaximumSize(71, 20);
    addLabel("label_3", "Height:", 5);
    edHeight = addEdit("edHeight", 6);
    edHeight->setMaximumSize(71, 20);
    btnConvert = addButton("btnConvert", "Convert", 7);
    btnSave = addButton("btnSave", "Save Result", 8);

    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    viewInput = new TbxOSDImageView(tabWidget);
    viewInput->setObjectName(QStringLiteral("viewInput"));
    viewOutput = new TbxOSDImageView(tabWidget);
    viewOutput->setObjectName(QStringLiteral("viewOutput"));
    tabWidget->addTab(viewInput, Tr("Input"));
    tabWidget->addTab(viewOutput, Tr("Output"));
    tabWidget->setCurrentIndex(0);
    // Spans the nine columns of the control row above it.
    grid->addWidget(tabWidget, 1, 0, 1, 9);
}

void TbxOverlayConverterDlg::InitDialog()
{
    // The converter writes the strip here and OnOSDConvertFinish reads it back.
    outputPath = PathManager::GetInstance()->GetTmpPath() + QStringLiteral("osd_temp_output.jpg");
    ShowSize(edWidth, 0);
    ShowSize(edHeight, 0);
    UpdateButtons();
}

void TbxOverlayConverterDlg::InitConnections()
{
    // Signals and slots named by strings are matched at run time, so a renamed slot still compiles
    // and only fails to connect.
    connect(btnBrowse, SIGNAL(clicked()), this, SLOT(OnClickBrowse()));
    connect(btnConvert, SIGNAL(clicked()), this, SLOT(OnClickConvert()));
    connect(btnSave, SIGNAL(clicked()), this, SLOT(OnClickSave()));
    connect(edWidth, SIGNAL(editingFinished()), this, SLOT(OnEnChangeEditWidth()));
    connect(edHeight, SIGNAL(editingFinished()), this, SLOT(OnEnChangeEditHeight()));
    // The converter is one shared object; Qt drops this connection when the window is destroyed.
    connect(&TbxOSDConverter::GetInstance(), SIGNAL(ConvertFinish(bool)), this, SLOT(OnOSDConvertFinish(bool)));
}

// Must not run during a conversion, as it enables Browse and perhaps Convert. The disabled Browse
// button keeps OnClickBrowse from getting here in that time.
void TbxOverlayConverterDlg::UpdateButtons()
{
    btnBrowse->setEnabled(true);
    btnConvert->setEnabled(!inputPath.isEmpty());
    btnSave->setEnabled(outputAvailable);
}

void TbxOverlayConverterDlg::OnClickBrowse()
{
    const QString path = ChooseFile(TbxDialogSeam::FileDialog, Tr("open"), QString(),
                                    Tr("JPEG Files (*.jpg);;Bitmap Files (*.bmp)"));
    if (path.isEmpty())
        return;
    // Replaced before any check, so a failed load leaves it null while inputPath and the preview
    // keep the previous logo. OnClickConvert tests for this.
    inputImage = LoadImage(path);
    if (inputImage.isNull()) {
        ShowError(Tr("Failed to load image file '%1'.").arg(path));
        return;
    }
    // Shown before the square check, so that a refused picture still tells its size, and not
    // limited to 100 and above.
    ShowSize(edWidth, inputImage.width());
    ShowSize(edHeight, inputImage.height());
    if (inputImage.width() != inputImage.height()) {
        ShowError(Tr("The width and height of the input image are not same."));
        return;
    }
    edSrc->setText(path);
    inputPath = path;
    viewInput->SetImage(inputImage);
    UpdateButtons();
    edWidth->setFocus();
}

// setText emits no editingFinished, so LimitSize can call this without starting itself again.
void TbxOverlayConverterDlg::ShowSize(QLineEdit *edit, int size)
{
    KeptSize(edit) = size;
    edit->setText(QString::number(size));
}

void TbxOverlayConverterDlg::LimitSize(QLineEdit *edit, const char *name)
{
    int size = 0;
    QString error;
    if (!ReadSize(edit, name, size, error)) {
        // Puts the kept size back before the message box appears.
        ShowSize(edit, KeptSize(edit));
        ShowError(error);
        return;
    }
    ShowSize(edit, std::max(kMinOutputSize, std::min(size, kMaxOutputSize)));
}

void TbxOverlayConverterDlg::OnEnChangeEditWidth() { LimitSize(edWidth, kWidthName); }

void TbxOverlayConverterDlg::OnEnChangeEditHeight() { LimitSize(edHeight, kHeightName); }

void TbxOverlayConverterDlg::OnClickConvert()
{
    if (inputImage.isNull()) {
        TbxMessageBox::Warning(Tr("Warning"), Tr("Please import a valid image at first."));
        return;
    }
    int width = 0, height = 0;
    QString error;
    // Stops at the first field that fails, so with two bad texts only Width is reported. Numbers
    // outside the limits pass and are judged by the converter.
    if (!ReadSize(edWidth, kWidthName, width, error) || !ReadSize(edHeight, kHeightName, height, error)) {
        ShowError(error);
        return;
    }
    // Locked until OnOSDConvertFinish, so a second conversion cannot start and inputPath stays as
    // it is.
    btnBrowse->setEnabled(false);
    btnConvert->setEnabled(false);
    btnSave->setEnabled(false);
    // Passes the path, so the converter works on the file as it is now and not on inputImage.
    TbxOSDConverter::GetInstance().StartConvert(inputPath, outputPath, width, height);
}

void TbxOverlayConverterDlg::OnOSDConvertFinish(bool result)
{
    // A failure disables Save although the strip of an earlier conversion may still be on view.
    outputAvailable = result;
    if (result) {
        outputImage = LoadImage(outputPath);
        // A reported success is not enough: the strip must also load before it can be saved.
        outputAvailable = !outputImage.isNull();
        if (outputAvailable) {
            viewOutput->SetImage(outputImage);
            viewOutput->repaint();
            tabWidget->setCurrentIndex(1);
        } else if (!TbxWindowWork::IsWindowClosed(this)) {
            ShowError(Tr("Failed to load output image file!"));
        }
    } else if (!TbxWindowWork::IsWindowClosed(this)) {
        ShowError(TbxOSDConverter::GetInstance().Message());
    }
    // Runs even when the window is closed and the messages are held back, so that it is usable
    // when shown again.
    UpdateButtons();
    update();
}

QByteArray TbxOverlayConverterDlg::RawArgb(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes;
    // Multiplied in 64 bits before narrowing; the largest limited size, 8192 x 8192, takes
    // 268435456 bytes, which fits an int.
    bytes.reserve(static_cast<int>(qint64(pixels.width()) * pixels.height() * 4));
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // Written byte by byte, so the order in the file does not depend on the byte order of
            // the machine. The source alpha is dropped.
            const char pixel[4] = {char(0xFF), char(qRed(line[x])), char(qGreen(line[x])), char(qBlue(line[x]))};
            bytes.append(pixel, 4);
        }
    }
    return bytes;
}

void TbxOverlayConverterDlg::OnClickSave()
{
    const QString path = ChooseFile(TbxDialogSeam::SaveFileName, Tr("save"), QStringLiteral("osd_convert.rgb"),
                                    Tr("ARGB8888(*.rgb);;All Files(*.*)"));
    if (path.isEmpty())
        return;
    // Success is reported only after the write has returned true; on failure the result stays in
    // memory and Save can be tried again.
    if (!TbxAtomicWriter::Write(path, RawArgb(outputImage))) {
        ShowError(Tr("Failed to save output image file to path '%1'.").arg(path));
        return;
    }
    TbxMessageBox::Information(Tr("Information"), Tr("Success Saved the OSD convert result!"), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
}

} // namespace TbxOsd
