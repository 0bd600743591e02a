/*
 * Lets the user fit patch regions to a colour checker image and reads them back. Viewer and
 * sliders drive each other: a clicked patch sets the sliders, and a moved slider sets the patch
 * block size in the viewer. The viewer holds the working regions; OnOK copies its result into
 * m_patches, which GetPatchRect serves.
 */
#include "colour/XriteSelDlg.h"

#include "ui_XriteSelDlg.h"

#include <QImage>

namespace {

const int kSliderStart = 55;
const float kSliderScale = 1000.0f; // slider units per image fraction

} // namespace

XriteSelDlg::XriteSelDlg(const QImage *image, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::XriteSelDlg>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui->imgView->SetImage(image, true);
    // Runs before the connections, so the starting slider values do not reach the viewer through
    // the slots.
    InitSliders(image);
    connect(m_ui->imgView, SIGNAL(MsgXriteClicked(XriteViewer *, int)), this,
            SLOT(OnClickedPatch(XriteViewer *, int)));
    connect(m_ui->sldPSizeX, SIGNAL(valueChanged(int)), this, SLOT(OnXHScroll(int)));
    connect(m_ui->sldPSizeY, SIGNAL(valueChanged(int)), this, SLOT(OnYHScroll(int)));
    connect(m_ui->checkCoarse, SIGNAL(clicked(bool)), this, SLOT(OnToggleCoarse(bool)));
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &XriteSelDlg::OnOK);
}

XriteSelDlg::~XriteSelDlg() = default;

void XriteSelDlg::InitSliders(const QImage *image)
{
    // The ranges come first because setValue is bounded by the range in force: a 1000 x 3000 image
    // gives y = 55 * 3000 / 1000 = 165, which needs the upper limit of 200.
    m_ui->sldPSizeX->setRange(10, 150);
    m_ui->sldPSizeY->setRange(10, 200);
    m_ui->sldPSizeX->setValue(kSliderStart);
    int y = kSliderStart;
    if (image && image->width() != 0)
        y = static_cast<int>(static_cast<float>(kSliderStart) * image->height() / image->width());
    m_ui->sldPSizeY->setValue(y);
}

QRect XriteSelDlg::GetPatchRect(int index) const
{
    if (index < 0 || index >= PatchCount)
        return QRect();
    return m_patches[index];
}

const XRITE::XriteRoiS *XriteSelDlg::GetRoi() const
{
    return &m_ui->imgView->GetROI();
}

void XriteSelDlg::SetRoi(const XRITE::XriteRoiS &roi)
{
    m_ui->imgView->ApplyROI(roi, true);
}

void XriteSelDlg::OnOK()
{
    const XRITE::XRITE_RESULT_S *result = m_ui->imgView->GetResult();
    for (int i = 0; i < PatchCount; ++i) {
        const qint32 *r = result->rect[i];
        // With exclusive right and bottom edges, QRect::width() counts one more than the patch
        // holds: edges 10 and 20 enclose 10 pixels, but width() is 11.
        m_patches[i] = QRect(QPoint(r[0], r[1]), QPoint(r[2], r[3]));
    }
    accept();
}

void XriteSelDlg::OnClickedPatch(XriteViewer *view, int index)
{
    if (!view || index < 0 || index >= XRITE::XRITE_PATCH_MAX)
        return;
    const XRITE::XriteRoiS &roi = view->GetROI();
    // A changed value emits valueChanged, so this also runs OnXHScroll, which hands the size back
    // to the viewer in whole thousandths: 0.0555 becomes 55, then 0.055.
    m_ui->sldPSizeX->setValue(static_cast<int>(roi.widths[index] * kSliderScale));
    m_ui->sldPSizeY->setValue(static_cast<int>(roi.heights[index] * kSliderScale));
}

void XriteSelDlg::OnXHScroll(int value)
{
    m_ui->imgView->SetPatchBlockSizeX(static_cast<float>(value) / kSliderScale);
}

void XriteSelDlg::OnYHScroll(int value)
{
    m_ui->imgView->SetPatchBlockSizeY(static_cast<float>(value) / kSliderScale);
}

void XriteSelDlg::OnToggleCoarse(bool checked)
{
    m_ui->imgView->SetAdjustMode(checked ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH);
}
