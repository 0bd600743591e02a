/*
 * Lets the user place a 24- or 140-patch chart on the source RAW's preview and on the target
 * image, side by side. The constructor builds the form first and then, if there is a RAW with a
 * preview, fills both viewers, restores the stored regions and sets m_loaded. From then on sliders
 * and viewers drive each other: a moved slider sets the patch size in its viewer, and a clicked
 * patch puts its own size back on the sliders. OK copies both viewers' regions into the records
 * reached through CLUTCalibManager, and Cancel closes without storing.
 */
#include "clut/CLUTCalibROIDlg.h"

#include "clut/CLUTCalibManager.h"
#include "clut/ClutFormParts.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "util/TbxMessageBox.h"
#include "widgets/XriteViewer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

using ClutFormParts::Label;
using ClutFormParts::Named;

namespace {

constexpr float kSliderScale = 1000.0f; // slider units per image fraction
// Patch sizes for a chart without stored regions, in slider units: 55 is 0.055 of the image and 20
// is 0.02, smaller because the 140-patch chart has more patches to fit in.
constexpr int kDefault24 = 55;
constexpr int kDefault140 = 20;

// The lower limit of 10 keeps a patch at 0.01 of the image or more, and high sets the upper one,
// such as 150 for 0.15. QSlider clamps values outside this range.
QSlider *Slider(const char *name, int high, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(10, high);
    return slider;
}

} // namespace

CLUTCalibROIDlg::CLUTCalibROIDlg(int chart24, QWidget *parent)
    : QDialog(parent)
    , m_chart(chart24 ? 1 : 0)
{
    // The form comes before the checks below, so a dialog that returns early still has its widgets
    // and its working buttons.
    BuildForm();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const int defaultSize = m_chart ? kDefault24 : kDefault140;
    CLUTCalibManager *manager = CLUTCalibManager::GetInstance();
    CLUTSrcRawInfo &record = manager->GetCalibData();
    // Returning here or after a failed preview skips m_loaded, and OnOK then stores nothing.
    if (!record.GetRaw())
        return;
    if (!record.MakePreview()) {
        TbxMessageBox::Error(QStringLiteral("Memory allocation failed."),
                             QStringLiteral("Failed to create display image for the Raw file."), QMessageBox::Ok,
                             QMessageBox::NoButton, this);
        return;
    }
    const XRITE::XriteModeE mode = m_chart ? XRITE::XRITE_MODE_24 : XRITE::XRITE_MODE_140;
    for (XriteViewer *viewer : {m_source, m_target}) {
        viewer->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
        viewer->SetMode(mode);
    }
    m_source->SetImage(record.GetPreview(), true);
    m_source->InitROISize();
    m_inputPath->setText(manager->GetSrcImagePath());
    m_target->SetImage(&manager->GetTargetImage(), true);
    m_target->InitROISize();
    m_targetPath->setText(manager->GetTarImagePath());
    // Set only once both viewers have their images, as OnOK takes it as leave to overwrite the
    // stored regions.
    m_loaded = true;
    LoadSrcRoi(*record.GetRoi(m_chart != 0), defaultSize);
    LoadTarRoi(manager->GetRoi(m_chart != 0), defaultSize);
    m_coarse->setChecked(true);
    // setChecked emits toggled only when the state changes. The direct call gives both viewers
    // their adjust mode whatever state the box had.
    OnBnClickedCheckCoarse(true);
    // Both viewers share one slot, which tells them apart by the pointer the signal carries.
    connect(m_source, SIGNAL(MsgXriteClicked(XriteViewer *, int)), this, SLOT(OnClickedPatch(XriteViewer *, int)));
    connect(m_target, SIGNAL(MsgXriteClicked(XriteViewer *, int)), this, SLOT(OnClickedPatch(XriteViewer *, int)));
}

CLUTCalibROIDlg::~CLUTCalibROIDlg() = default;

void CLUTCalibROIDlg::BuildForm()
{
    setObjectName(QStringLiteral("CLUTCalibROIDlg"));
    setWindowTitle(QStringLiteral("Specify patches"));
    resize(752, 448);
    auto *layout = new QVBoxLayout(this);

    auto *paths = new QHBoxLayout;
    paths->addWidget(Label(QStringLiteral("Input Image:"), "label", this));
    m_inputPath = Label(QString(), "lblInputPath", this);
    m_inputPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    paths->addWidget(m_inputPath);
    paths->addWidget(Label(QStringLiteral("Target Iamge:"), "label_3", this));
    m_targetPath = Label(QString(), "lblTargetPath", this);
    m_targetPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    paths->addWidget(m_targetPath);
    layout->addLayout(paths);

    m_inputX = Slider("inputPatchX", 150, this);
    m_inputY = Slider("inputPatchY", 200, this);
    m_outputX = Slider("outputPatchX", 150, this);
    m_outputY = Slider("outputPatchY", 200, this);
    auto *sliders = new QGridLayout;
    sliders->addWidget(Label(QStringLiteral("Patch Size:"), "label_5", this), 0, 0);
    sliders->addWidget(Label(QStringLiteral("X:"), "label_6", this), 0, 1);
    sliders->addWidget(m_inputX, 0, 2);
    sliders->addWidget(Label(QStringLiteral("Y:"), "label_7", this), 1, 1);
    sliders->addWidget(m_inputY, 1, 2);
    sliders->addWidget(Label(QStringLiteral("Patch Size:"), "label_8", this), 0, 3);
    sliders->addWidget(Label(QStringLiteral("X:"), "label_10", this), 0, 4);
    sliders->addWidget(m_outputX, 0, 5);
    sliders->addWidget(Label(QStringLiteral("Y:"), "label_9", this), 1, 4);
    sliders->addWidget(m_outputY, 1, 5);
    layout->addLayout(sliders);

    m_source = new XriteViewer(this);
    m_source->setObjectName(QStringLiteral("lblInputRaw"));
    m_target = new XriteViewer(this);
    m_target->setObjectName(QStringLiteral("lblOutputRaw"));
    auto *views = new QHBoxLayout;
    for (XriteViewer *viewer : {m_source, m_target}) {
        viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        views->addWidget(viewer);
    }
    layout->addLayout(views, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_coarse = new QCheckBox(QStringLiteral("Coarse"), this);
    m_coarse->setObjectName(QStringLiteral("checkCoarse"));
    bottom->addWidget(m_coarse);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    bottom->addWidget(m_buttons);
    layout->addLayout(bottom);

    // Connected before any region is loaded, so the setValue calls in LoadRoi already reach the
    // viewers. These connections are matched by text at run time: a renamed slot or changed
    // parameter still compiles but no longer connects.
    connect(m_inputX, SIGNAL(valueChanged(int)), this, SLOT(OnHScrollInputX(int)));
    connect(m_inputY, SIGNAL(valueChanged(int)), this, SLOT(OnHScrollInputY(int)));
    connect(m_outputX, SIGNAL(valueChanged(int)), this, SLOT(OnHScrollOutputX(int)));
    connect(m_outputY, SIGNAL(valueChanged(int)), this, SLOT(OnHScrollOutputY(int)));
    connect(m_coarse, SIGNAL(toggled(bool)), this, SLOT(OnBnClickedCheckCoarse(bool)));
    connect(m_buttons, SIGNAL(accepted()), this, SLOT(OnOK()));
    connect(m_buttons, SIGNAL(rejected()), this, SLOT(reject()));
}

// Puts a stored region into a viewer and its two sliders, or the default size when nothing has
// been stored yet.
void CLUTCalibROIDlg::LoadRoi(XriteViewer *viewer, QSlider *x, QSlider *y, const CALIB_ROI_S &roi, int defaultSize)
{
    if (!roi.set) {
        x->setValue(defaultSize);
        y->setValue(defaultSize);
        // The size is also sent directly, because a slider that already stands at this value emits
        // no valueChanged.
        viewer->SetPatchBlockSizeX(float(defaultSize) / kSliderScale);
        viewer->SetPatchBlockSizeY(float(defaultSize) / kSliderScale);
        return;
    }
    // Rounding matters: 0.055 held as a float is slightly below 0.055, so the product is just
    // under 55 and plain truncation would give 54.
    x->setValue(int(std::lround(double(roi.patchSize.x) * kSliderScale)));
    y->setValue(int(std::lround(double(roi.patchSize.y) * kSliderScale)));
    // Moving the sliders above has already sent one common size to the viewer. The block with the
    // size of each patch is therefore applied last, or the sliders' size would come after it.
    XRITE::XriteRoiS block{};
    for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
        block.centre[i] = {roi.centre[i].x, roi.centre[i].y};
        block.widths[i] = roi.patchSizes[i].x;
        block.heights[i] = roi.patchSizes[i].y;
    }
    block.width = roi.patchSize.x;
    block.height = roi.patchSize.y;
    viewer->ApplyROI(block, true);
}

void CLUTCalibROIDlg::LoadSrcRoi(const CALIB_ROI_S &roi, int defaultSize)
{
    LoadRoi(m_source, m_inputX, m_inputY, roi, defaultSize);
}

void CLUTCalibROIDlg::LoadTarRoi(const CALIB_ROI_S &roi, int defaultSize)
{
    LoadRoi(m_target, m_outputX, m_outputY, roi, defaultSize);
}

void CLUTCalibROIDlg::OnHScrollInputX(int value)
{
    m_source->SetPatchBlockSizeX(float(value) / kSliderScale);
}

void CLUTCalibROIDlg::OnHScrollInputY(int value)
{
    m_source->SetPatchBlockSizeY(float(value) / kSliderScale);
}

void CLUTCalibROIDlg::OnHScrollOutputX(int value)
{
    m_target->SetPatchBlockSizeX(float(value) / kSliderScale);
}

void CLUTCalibROIDlg::OnHScrollOutputY(int value)
{
    m_target->SetPatchBlockSizeY(float(value) / kSliderScale);
}

// Coarse or single-patch adjustment holds for both viewers at once; StoreRoi records the choice
// with each region.
void CLUTCalibROIDlg::OnBnClickedCheckCoarse(bool checked)
{
    const XRITE::RoiAdjustMode mode = checked ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH;
    m_source->SetAdjustMode(mode);
    m_target->SetAdjustMode(mode);
}

// Shows the clicked patch's size on the sliders of the viewer it lies in. An index outside the
// patch arrays is ignored, and the result is 0 in every case.
int CLUTCalibROIDlg::OnClickedPatch(XriteViewer *viewer, int index)
{
    if (!viewer || index < 0 || index >= XRITE::XRITE_PATCH_MAX)
        return 0;
    const XRITE::XriteRoiS &roi = viewer->GetROI();
    QSlider *x = viewer == m_source ? m_inputX : (viewer == m_target ? m_outputX : nullptr);
    // An unknown viewer would get the output slider here, but x is null for it and the test below
    // returns before y is used.
    QSlider *y = viewer == m_source ? m_inputY : m_outputY;
    if (!x)
        return 0;
    // A width of 0.125 puts the slider at 125. If that moves it, valueChanged runs the scroll
    // slot, which hands 125 / 1000 back to the viewer as its patch size.
    x->setValue(int(roi.widths[index] * kSliderScale));
    y->setValue(int(roi.heights[index] * kSliderScale));
    return 0;
}

// Copies rectangles, enabled flags, centres and sizes out of the viewer, in the form LoadRoi needs
// to restore them.
void CLUTCalibROIDlg::StoreRoi(XriteViewer *viewer, CALIB_ROI_S &roi, bool coarse)
{
    const XRITE::XRITE_RESULT_S *result = viewer->GetResult();
    const XRITE::XriteRoiS &block = viewer->GetROI();
    for (int i = 0; i < CALIB_ROI_PATCH_COUNT; ++i) {
        const qint32 *r = result->rect[i];
        // The four numbers are left, top, right and bottom. QRect counts both corner points as
        // inside, so 10, 20, 19, 29 gives a rectangle 10 wide and 10 high.
        roi.rect[i] = QRect(QPoint(r[0], r[1]), QPoint(r[2], r[3]));
        roi.enabled[i] = result->enabled[i];
        roi.centre[i] = {block.centre[i].x, block.centre[i].y};
        roi.patchSizes[i] = {block.widths[i], block.heights[i]};
    }
    roi.patchSize = {block.width, block.height};
    roi.adjustMode = coarse ? 0 : 1;
    // Makes the next LoadRoi restore this region instead of the default size.
    roi.set = true;
}

void CLUTCalibROIDlg::OnOK()
{
    // Without loaded images the viewers hold no regions worth keeping, so the stored ones stay as
    // they are and the dialog just closes.
    if (m_loaded) {
        CLUTCalibManager *manager = CLUTCalibManager::GetInstance();
        StoreRoi(m_source, *manager->GetCalibData().GetRoi(m_chart != 0), m_coarse->isChecked());
        StoreRoi(m_target, manager->GetRoi(m_chart != 0), m_coarse->isChecked());
    }
    accept();
}
