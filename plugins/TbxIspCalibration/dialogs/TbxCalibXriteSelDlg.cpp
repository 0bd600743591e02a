/*
 * Lets the user place the patches of a RAW's chart on a preview image and saves them in the RAW's
 * region record. The viewer holds the working state: the sliders and the coarse box feed it, and
 * OnOK copies its patches into the record. Export passes the viewer's result to a
 * TbxCalibROIShowDlg. Import goes the other way, from the file name checks in OnImportROI to the
 * content checks in ParseRoiLines, and reaches the viewer only when all have passed.
 */
#include "dialogs/TbxCalibXriteSelDlg.h"

#include "ui_TbxCalibXriteSelDlg.h"

#include "dialogs/TbxCalibROIShowDlg.h"
#include "dialogs/TbxCalibRoiRecord.h"
#include "dialogs/TbxCalibRoiText.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "util/TbxDialogSeam.h"
#include "util/TbxMessageBox.h"
#include "util/TbxBoundedRead.h"
#include "widgets/XriteViewer.h"

#include <QFile>
#include <QSize>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// Slider limits are thousandths of the image, so 10 to 150 stands for 0.010 to 0.150.
constexpr int kSliderXMin = 10;
constexpr int kSliderXMax = 150;
constexpr int kSliderYMin = 10;
constexpr int kSliderYMax = 200;
// Patch height of a region without one, from its width.
constexpr double kPatchAspect = 1.3333334;

void Warn(const QString &text)
{
    TbxMessageBox::Warning(QStringLiteral("Warning"), text);
}

void Fail(const QString &text)
{
    TbxMessageBox::Error(QStringLiteral("ERROR"), text);
}

// A fraction of the image as a slider value in thousandths, halves upward, within the slider.
int SliderValue(float fraction, int minimum, int maximum)
{
    // 0.0304 becomes 30.4, then 30.9 after adding the half, and floors to 30, while 0.0306 gives
    // 31. The limits are tested on the double, before the cast, because casting a value too large
    // for int is undefined.
    const double value = std::floor(static_cast<double>(fraction) * 1000.0 + 0.5);
    if (!(value >= minimum)) // also NaN
        return minimum;
    return value > maximum ? maximum : static_cast<int>(value);
}

// Scenes other than the two charts and black are treated as flat.
XRITE::XriteModeE ChartModeOf(int scene)
{
    switch (scene) {
    case TbxCalibRaw::SCENE_CHART24:
        return XRITE::XRITE_MODE_24;
    case TbxCalibRaw::SCENE_CHART140:
        return XRITE::XRITE_MODE_140;
    case TbxCalibRaw::SCENE_BLACK:
        return XRITE::XRITE_MODE_BLACK;
    default:
        return XRITE::XRITE_MODE_FLAT;
    }
}

} // namespace

// raw must not be null and must outlive the dialog: it is read here and written through in OnOK.
TbxCalibXriteSelDlg::TbxCalibXriteSelDlg(TbxCalibRaw *raw, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TbxCalibXriteSelDlg>())
    , m_raw(raw)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_ui->horSliderX->setRange(kSliderXMin, kSliderXMax);
    m_ui->horSliderY->setRange(kSliderYMin, kSliderYMax);
    // The chart as the camera saw it: patches are placed on undistorted proportions.
    m_ui->ImgLabel->SetKeepAspect(true);
    m_ui->ImgLabel->SetMode(ChartModeOf(m_raw->GetScene()));
    InitFromRoi(m_raw->GetRoi());
    connect(m_ui->btnImportROI, SIGNAL(clicked()), this, SLOT(OnImportROI()));
}

TbxCalibXriteSelDlg::~TbxCalibXriteSelDlg()
{
    // The viewer was handed the address of m_image, a member that dies with the dialog, so the
    // image is taken away from it first.
    m_ui->ImgLabel->SetImage(nullptr, false);
}

XriteViewer *TbxCalibXriteSelDlg::Viewer() const
{
    return m_ui->ImgLabel;
}

bool TbxCalibXriteSelDlg::SetPreviewImage()
{
    TbxCalibRGBBuffer &preview = TbxCalibManager::GetInstance()->m_preview;
    // The QImage constructor used here only wraps the buffer, with 4 bytes per pixel and rows of
    // width * 4 bytes, so the size has to fit the buffer before it is built.
    if (preview.GetData() && preview.Fits(preview.GetWidth(), preview.GetHeight()))
        m_image = QImage(preview.GetData(), preview.GetWidth(), preview.GetHeight(), preview.GetWidth() * 4,
                         QImage::Format_RGB32)
                      .copy(); // the shared preview buffer changes with every preview
    else
        m_image = QImage();
    // An unusable preview still gets here, with a null image that replaces the earlier one, and
    // the method returns true in that case too.
    m_ui->ImgLabel->SetImage(&m_image, true);
    return true;
}

void TbxCalibXriteSelDlg::InitFromRoi(const CALIB_ROI_S &roi)
{
    if (roi.set) {
        m_ui->horSliderX->setValue(SliderValue(roi.patchSize.x, kSliderXMin, kSliderXMax));
        m_ui->horSliderY->setValue(SliderValue(roi.patchSize.y, kSliderYMin, kSliderYMax));
        // Applied after the sliders are set, so the last sizes given to the viewer here are those
        // of the record and not the sliders' rounded thousandths.
        m_ui->ImgLabel->ApplyROI(TbxCalibRoiRecord::ViewerRoi(roi), true);
    } else {
        // The 24-patch chart starts at 30 by 40 thousandths. Other scenes start at 10 by 13, as
        // 13.33 is cut to 13.
        const int value = m_raw->GetScene() == TbxCalibRaw::SCENE_CHART24 ? 30 : 10;
        m_ui->horSliderX->setValue(value);
        // The cast cuts off the fraction, so kPatchAspect is kept just above 4/3: 30 times it is
        // 40.000002, giving 40, where a factor slightly below 4/3 would give 39.
        m_ui->horSliderY->setValue(static_cast<int>(value * kPatchAspect));
    }
    m_ui->checkCoarse->setChecked(roi.adjustMode == XRITE::ROI_ADJUST_COARSE);
    // Set directly because a check box sends no toggled signal when setChecked leaves its state as
    // it was.
    m_ui->ImgLabel->SetAdjustMode(m_ui->checkCoarse->isChecked() ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH);
}

void TbxCalibXriteSelDlg::OnXHScroll(int value)
{
    // Turns thousandths back into a fraction, the reverse of SliderValue: 30 becomes 0.03.
    m_ui->ImgLabel->SetPatchBlockSizeX(static_cast<float>(value) / 1000.0f);
}

void TbxCalibXriteSelDlg::OnYHScroll(int value)
{
    m_ui->ImgLabel->SetPatchBlockSizeY(static_cast<float>(value) / 1000.0f);
}

void TbxCalibXriteSelDlg::OnToggleCoarse(bool state)
{
    m_ui->ImgLabel->SetAdjustMode(state ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH);
}

void TbxCalibXriteSelDlg::OnOK()
{
    // The dialog writes to the RAW's region record only at this point, so cancelling drops the
    // edits held by the viewer.
    TbxCalibRoiRecord::StoreFromViewer(*m_ui->ImgLabel, m_raw->GetRoi());
    accept();
}

void TbxCalibXriteSelDlg::OnCancel()
{
    reject();
}

void TbxCalibXriteSelDlg::OnExportROI()
{
    QSize size;
    m_ui->ImgLabel->GetImageSize(size);
    // A new dialog is made for each export because SetRoiData appends, and a reused one would
    // still hold the earlier rectangles.
    TbxCalibROIShowDlg dialog;
    dialog.SetRoiData(*m_ui->ImgLabel->GetResult(), size.width(), size.height());
    dialog.exec();
}

// The match is case-sensitive, and COARSE is tested first, so a name with both words counts as
// coarse. The result -1 means neither word was found.
int TbxCalibXriteSelDlg::FileAdjustMode(const QString &fileName)
{
    if (fileName.contains(QLatin1String("COARSE")))
        return XRITE::ROI_ADJUST_COARSE;
    if (fileName.contains(QLatin1String("FINE")))
        return XRITE::ROI_ADJUST_PATCH;
    return -1;
}

void TbxCalibXriteSelDlg::OnImportROI()
{
    // Relies on the enum order, in which the flat and black modes come after the 140-patch mode.
    if (m_ui->ImgLabel->GetResult()->mode > XRITE::XRITE_MODE_140) {
        Warn(QStringLiteral("current mode in flat or black, not support import ROI."));
        return;
    }
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.acceptMode = QFileDialog::AcceptOpen;
    request.fileMode = QFileDialog::ExistingFile;
    request.title = QStringLiteral("Open");
    request.filter = QStringLiteral("Text Files (*.txt)");
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    // A cancelled dialog and an empty selection both become an empty path, so one test covers
    // them.
    const QString path = answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
    if (path.isEmpty())
        return;

    QFile file(path);
    QString reason;
    // Text mode turns CR LF into LF while reading, so files with either line ending work.
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly | QIODevice::Text, &reason)
        != TbxBoundedRead::READ) {
        Fail(TbxBoundedRead::Explain(QStringLiteral("Cannot load ROI data from the selected file!"), path, reason));
        return;
    }
    // Without a slash lastIndexOf returns -1, and the added 1 makes mid start at 0 and keep the
    // whole path.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int fileMode = FileAdjustMode(fileName);
    if (fileMode < 0) {
        Warn(QStringLiteral("File name is illegal, not contain COARSE or FINE."));
        return;
    }
    QSize size;
    m_ui->ImgLabel->GetImageSize(size);
    const QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // The rectangles are in pixels, so they only suit an image of the size they were taken from.
    // Exported names begin with that size.
    if (!fileName.startsWith(sizeText)) {
        Warn(QStringLiteral("File name not start with correct image size %1.").arg(sizeText));
        return;
    }
    const qint32 adjustMode = m_ui->ImgLabel->GetResult()->adjustMode;
    if (fileMode != adjustMode) {
        Warn(QStringLiteral("Current mode is %1, not same with file setting")
                 .arg(adjustMode != 0 ? QStringLiteral("fine") : QStringLiteral("coarse")));
        return;
    }
    QTextStream stream(&file);
    ParseRoiLines(stream, path);
}

// Checks the form, then the number of lines against the chart mode, then the positions. The
// viewer's patches are not touched until the last line, so a refused file leaves them as they
// were.
void TbxCalibXriteSelDlg::ParseRoiLines(QTextStream &stream, const QString &path)
{
    XRITE::XRITE_RESULT_S rects;
    int lines = 0;
    QString error;
    // Each refusal of the content names the file.
    const QString file = QStringLiteral(" (%1)").arg(path);
    if (!TbxCalibRoiText::Read(stream, path, rects, lines, error)) {
        // An error text from Read already names the path, so the file suffix is added only when
        // there is none.
        Fail(error.isEmpty() ? QStringLiteral("illegal ROI data.") + file : QStringLiteral("illegal ROI data.\n") + error);
        return;
    }
    const XRITE::XriteModeE mode = m_ui->ImgLabel->GetResult()->mode;
    if (lines == 24) {
        if (mode != XRITE::XRITE_MODE_24) {
            Warn(QStringLiteral("file contain 24 ROI but current mode isn't Color Check 24.") + file);
            return;
        }
    } else if (lines == XRITE::XRITE_PATCH_MAX) {
        if (mode != XRITE::XRITE_MODE_140) {
            Warn(QStringLiteral("file contain 140 ROI but current mode isn't Color Check 140.") + file);
            return;
        }
    } else {
        // Read accepts an empty stream with a count of 0, which is refused here along with counts
        // such as 23 or 141.
        Warn(QStringLiteral("file do not contain 24 or 140 ROI data.") + file);
        return;
    }
    QSize size;
    m_ui->ImgLabel->GetImageSize(size);
    // lines is now 24 or 140, so every rectangle of the chart was read from the file and gets
    // checked.
    if (!TbxCalibRoiText::CheckInImage(rects, lines, size, path, error)) {
        Fail(QStringLiteral("illegal ROI data.\n") + error);
        return;
    }
    m_ui->ImgLabel->SetROIParam(&rects);
}
