/*
 * Lets the user place the patches on both RAWs of a pair, shown side by side, and stores the two
 * regions when OK is pressed. Each half is a Side with its own sliders, viewer, checkbox and
 * image, so the same helpers serve both. The constructor builds the halves, connects the signals,
 * loads the stored regions and finally the pictures. Slider values are patch sizes in thousandths,
 * and OnHScroll passes them to the viewer. The unit is used through a plain pointer and must
 * outlive the dialog.
 */
#include "sensor/IRCalibROIDlg.h"

#include "dialogs/TbxCalibRoiRecord.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/IRCalibUnit.h"

#include "widgets/XriteViewer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace {

template <typename W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The connections are made before OnInitDialog on purpose: the slider values set there reach the
// viewers through OnHScroll.
IRCalibROIDlg::IRCalibROIDlg(IRCalibUnit *unit, QWidget *parent)
    : QDialog(parent)
    , m_unit(unit)
{
    setObjectName(QStringLiteral("IRCalibROIDlg"));
    setWindowTitle(QStringLiteral("Specify patches"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(879, 475);
    auto *grid = new QGridLayout(this);
    BuildSide(m_withIr, "RAW WITH IR", "slidXIR", "slidYIR", "lblIR", "checkIR");
    BuildSide(m_withoutIr, "RAW WITHOUT IR", "slidXNoIR", "slidYNoIR", "lblNoIR", "checkNoIR");
    // The address decides the grid column: the RAW with IR stands on the left, the other on the
    // right.
    for (Side *side : {&m_withIr, &m_withoutIr}) {
        auto *column = new QVBoxLayout();
        grid->addLayout(column, 0, side == &m_withIr ? 0 : 1);
        column->addWidget(new QLabel(side->title, this));
        auto *sliders = new QGridLayout();
        sliders->addWidget(new QLabel(QStringLiteral("Patch Size:"), this), 0, 0, 1, 2);
        sliders->addWidget(new QLabel(QStringLiteral("X:"), this), 1, 0);
        sliders->addWidget(side->x, 1, 1);
        sliders->addWidget(new QLabel(QStringLiteral("Y:"), this), 2, 0);
        sliders->addWidget(side->y, 2, 1);
        column->addLayout(sliders);
        column->addWidget(side->viewer, 1);
        column->addWidget(side->coarse);
    }
    auto *buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttonBox");
    grid->addWidget(buttons, 1, 0, 1, 2);
    for (QSlider *slider : {m_withIr.x, m_withIr.y, m_withoutIr.x, m_withoutIr.y})
        connect(slider, SIGNAL(valueChanged(int)), this, SLOT(OnHScroll(int)));
    connect(m_withIr.coarse, SIGNAL(toggled(bool)), this, SLOT(OnClickedCheckCoarseWithIR(bool)));
    connect(m_withoutIr.coarse, SIGNAL(toggled(bool)), this, SLOT(OnClickedCheckCoarseWithoutIR(bool)));
    connect(buttons, SIGNAL(accepted()), this, SLOT(OnOK()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(reject()));
    OnInitDialog();
    LoadImages();
}

// The viewers hold pointers to the images inside the Side members. Those members are destroyed
// before QWidget deletes its child widgets, so the viewers have to let go of the images first.
IRCalibROIDlg::~IRCalibROIDlg()
{
    m_withIr.viewer->SetImage(nullptr, false);
    m_withoutIr.viewer->SetImage(nullptr, false);
}

// Creates the widgets of one half and names them; the constructor places them in the layout.
void IRCalibROIDlg::BuildSide(Side &side, const char *title, const char *sliderX, const char *sliderY,
                              const char *viewer, const char *check)
{
    side.title = QString::fromLatin1(title);
    side.x = Named(new QSlider(Qt::Horizontal, this), sliderX);
    side.y = Named(new QSlider(Qt::Horizontal, this), sliderY);
    side.viewer = Named(new XriteViewer(this), viewer);
    side.viewer->setMinimumSize(400, 390);
    side.viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    side.coarse = Named(new QCheckBox(QStringLiteral("Coarse"), this), check);
}

bool IRCalibROIDlg::OnInitDialog()
{
    for (QSlider *slider : {m_withIr.x, m_withIr.y, m_withoutIr.x, m_withoutIr.y})
        slider->setRange(SliderMin, SliderMax);
    // Any stored mode other than the patch mode is shown as coarse. The checkbox signal is blocked
    // because the viewer has already been given the mode directly.
    const auto mode = [](Side &side, const TbxCalibRaw &raw) {
        const bool fine = raw.GetRoi().adjustMode == XRITE::ROI_ADJUST_PATCH;
        side.viewer->SetAdjustMode(fine ? XRITE::ROI_ADJUST_PATCH : XRITE::ROI_ADJUST_COARSE);
        side.coarse->blockSignals(true);
        side.coarse->setChecked(!fine);
        side.coarse->blockSignals(false);
    };
    mode(m_withIr, *m_unit->GetWithIrRaw());
    mode(m_withoutIr, *m_unit->GetWithoutIrRaw());
    ApplyWithIrRoi();
    ApplyWithoutIrRoi();
    return true;
}

// Brings one half in line with its RAW's stored region. Without a stored region only the sliders
// are set, and the viewer keeps its own layout.
void IRCalibROIDlg::ApplyRoi(Side &side, const TbxCalibRaw &raw)
{
    const CALIB_ROI_S &roi = raw.GetRoi();
    if (!roi.set) {
        side.x->setValue(SliderDefault);
        side.y->setValue(SliderDefault);
        return;
    }
    // Sizes are fractions and sliders count thousandths, so 0.45 becomes 450. Rounding matters
    // here, as a plain cast could turn 449.99 into 449.
    side.x->setValue(int(std::lround(roi.patchSize.x * 1000.0f)));
    side.y->setValue(int(std::lround(roi.patchSize.y * 1000.0f)));
    XRITE::XriteRoiS record = TbxCalibRoiRecord::ViewerRoi(roi);
    // One common size for every patch.
    for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
        record.widths[i] = roi.patchSize.x;
        record.heights[i] = roi.patchSize.y;
    }
    // Comes after the sliders, whose signals have already changed the viewer's patch size in whole
    // thousandths and within the slider range. The record brings in the size exactly as stored.
    side.viewer->ApplyROI(record, true);
}

void IRCalibROIDlg::ApplyWithIrRoi()
{
    ApplyRoi(m_withIr, *m_unit->GetWithIrRaw());
}

void IRCalibROIDlg::ApplyWithoutIrRoi()
{
    ApplyRoi(m_withoutIr, *m_unit->GetWithoutIrRaw());
}

// Renders the RAW into the manager's shared preview buffer and copies the result into the image of
// this half. The copy is needed because the next preview overwrites that buffer.
bool IRCalibROIDlg::LoadPreview(Side &side, TbxCalibRaw &raw)
{
    TbxCalibRGBBuffer &preview = TbxCalibManager::GetInstance()->m_preview;
    if (!raw.MakeColorPreview(preview))
        return false;
    const int width = preview.GetWidth();
    const int height = preview.GetHeight();
    side.image = QImage(width, height, QImage::Format_RGB32);
    // RGB32 takes four bytes per pixel and has no padding between rows, so one memcpy is correct
    // only if the preview has exactly this size: 640 x 480 needs 1228800 bytes.
    if (side.image.isNull() || !preview.GetData() || qint64(preview.GetSize()) != qint64(width) * height * 4)
        return false;
    std::memcpy(side.image.bits(), preview.GetData(), size_t(preview.GetSize()));
    // The viewer gets the address of the member, not of a local, so the picture stays valid while
    // the dialog is open.
    side.viewer->SetImage(&side.image, true);
    return true;
}

void IRCalibROIDlg::LoadImages()
{
    // The second preview is made only if the first one succeeded; otherwise both viewers stay
    // without a picture.
    if (LoadPreview(m_withIr, *m_unit->GetWithIrRaw()))
        LoadPreview(m_withoutIr, *m_unit->GetWithoutIrRaw());
}

// One slot serves all four sliders and finds the right one through sender(), so it works only when
// called by a signal; a direct call matches no slider and does nothing. A position of 250 becomes
// a size of 0.25.
void IRCalibROIDlg::OnHScroll(int nPos)
{
    QObject *slider = sender();
    const float size = float(nPos) / 1000.0f;
    if (slider == m_withIr.x)
        m_withIr.viewer->SetPatchBlockSizeX(size);
    else if (slider == m_withIr.y)
        m_withIr.viewer->SetPatchBlockSizeY(size);
    else if (slider == m_withoutIr.x)
        m_withoutIr.viewer->SetPatchBlockSizeX(size);
    else if (slider == m_withoutIr.y)
        m_withoutIr.viewer->SetPatchBlockSizeY(size);
}

// Runs on a user's click but not during set-up, where OnInitDialog blocks the checkbox signal.
void IRCalibROIDlg::OnClickedCheckCoarseWithIR(bool state)
{
    m_withIr.viewer->SetAdjustMode(state ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH);
}

void IRCalibROIDlg::OnClickedCheckCoarseWithoutIR(bool state)
{
    m_withoutIr.viewer->SetAdjustMode(state ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH);
}

// The one place where this dialog changes the RAWs' regions; Cancel goes straight to reject() and
// leaves them as they were. Both regions are stored before accept(), so whoever opened the dialog
// finds them in place once it reports acceptance.
void IRCalibROIDlg::OnOK()
{
    TbxCalibRoiRecord::StoreFromViewer(*m_withIr.viewer, m_unit->GetWithIrRaw()->GetRoi());
    TbxCalibRoiRecord::StoreFromViewer(*m_withoutIr.viewer, m_unit->GetWithoutIrRaw()->GetRoi());
    accept();
}
