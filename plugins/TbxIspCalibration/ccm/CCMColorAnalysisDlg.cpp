/*
 * Compares the patches of a corrected chart image with the reference colours and draws the result.
 * PrepareAnalysis copies the image out of the manager's buffer and asks for the patch positions if
 * needed, then StartSampling fills m_record and hands its address to the manager. The outcome
 * returns through UpdateColorSample, which evaluates the record in the current mode and feeds both
 * graphs. The started sampling works on m_record itself, so m_sampling keeps a second one from
 * being started before the first is delivered.
 */
#include "ccm/CCMColorAnalysisDlg.h"

#include "ccm/CCMCalibManager.h"
#include "util/TbxDialogSeam.h"
#include "dialogs/TbxCalibRoiRecord.h"
#include "colour/XriteSelDlg.h"
#include "rawlist/TbxCalibRaw.h"

#include "ui_CCMColorAnalysisDlg.h"

#include "toolkit/ColorAlg.h"
#include "toolkit/QValueMan.h"

#include <cstring>

// The combo box index is cast straight to ColorBase::CcModeE, so the order of these names has to
// follow that enum.
const QStringList CCMColorAnalysisDlg::ModeNames = {QStringLiteral("CIE1976"), QStringLiteral("CIE2000"),
                                                     QStringLiteral("RGB"), QStringLiteral("CIE1976_BT2020"),
                                                     QStringLiteral("CIE2000_BT2020")};

CCMColorAnalysisDlg::CCMColorAnalysisDlg(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::CCMColorAnalysisDlg>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui->graphCompare->SetMode(m_mode);
    m_ui->graphCorrent->SetMode(m_mode);
    // A zeroed record has a null data pointer, which UpdateColorSample treats as nothing to draw.
    std::memset(&m_record, 0, sizeof m_record);
    m_ui->comboBox->addItems(ModeNames);
    // Connected after the names are added, because filling an empty combo box moves its index from
    // -1 to 0 and would already call the slot.
    connect(m_ui->comboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(OnModeChanged(int)));
}

CCMColorAnalysisDlg::~CCMColorAnalysisDlg() = default;

bool CCMColorAnalysisDlg::ChoosePlacement()
{
    XriteSelDlg placement(&m_image);
    if (const TbxCalibRaw *raw = CCMCalibManager::GetInstance()->GetCalibData().GetCurRaw())
        placement.SetRoi(TbxCalibRoiRecord::ViewerRoi(raw->GetRoi()));
    // Set before the modal loop runs, so a PrepareAnalysis(true) arriving meanwhile does not open
    // a second placement dialog. A cancel takes it back and the next call asks again.
    m_placementChosen = true;
    if (!TbxDialogSeam::RunModal(placement)) {
        m_placementChosen = false;
        return false;
    }
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
        m_placement[i] = placement.GetPatchRect(i);
    return true;
}

void CCMColorAnalysisDlg::PrepareAnalysis(bool keep)
{
    TbxCalibRGBBuffer &buffer = CCMCalibManager::GetInstance()->GetCalibData().GetCorrectedBuffer();
    // A copy of its own: the buffer is rewritten by the next correction.
    m_image = buffer.GetData()
                  ? QImage(buffer.GetData(), buffer.GetWidth(), buffer.GetHeight(), QImage::Format_RGB32).copy()
                  : QImage();
    if ((!m_placementChosen || !keep) && !ChoosePlacement())
        return;
    if (m_sampling) {
        // The running task still works on the record: this sampling follows its delivery.
        m_samplingDeferred = true;
        return;
    }
    StartSampling();
}

void CCMColorAnalysisDlg::StartSampling()
{
    m_record.data = m_image.isNull() ? nullptr : m_image.bits();
    m_record.width = m_image.width();
    m_record.height = m_image.height();
    // Format_RGB32 has four bytes per pixel and needs no row padding: a width of 1920 gives 7680.
    m_record.bytesPerLine = 4 * m_image.width();
    m_record.bitsPerPixel = m_image.depth();
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        const QRect &r = m_placement[i];
        // QRect's right and bottom are inclusive: left 10 with width 20 gives right 29.
        const qint32 rect[4] = {r.left(), r.top(), r.right(), r.bottom()};
        std::memcpy(m_record.rects[i], rect, sizeof rect);
    }
    const CCMCalibParam &p = CCMCalibManager::GetInstance()->GetCalibData().GetParam();
    QValueMan *values = QValueMan::GetInstance();
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        const float L = float(p.refLab[i][0]), a = float(p.refLab[i][1]), b = float(p.refLab[i][2]);
        m_record.inst.referenceLab[i][0] = L;
        m_record.inst.referenceLab[i][1] = a;
        m_record.inst.referenceLab[i][2] = b;
        values->SetDefaultLAB(i, L, a, b, ColorBase::CcModeE(m_mode));
    }
    // Set before the call, so that even a delivery from within it would find the flag and clear
    // it.
    m_sampling = true;
    CCMCalibManager::GetInstance()->StartColorSample(&m_record);
}

void CCMColorAnalysisDlg::UpdateColorSample(COLOR_SAMPLE_UNIT_S &record)
{
    // The address tells whose sampling ended. Another record is copied in and leaves m_sampling
    // alone, since the dialog's own task has not been delivered.
    if (&record == &m_record)
        m_sampling = false;
    else
        m_record = record;
    if (!m_record.data || m_image.isNull()) {
        m_ui->graphCompare->ClearData();
        m_ui->graphCorrent->ClearData();
    } else {
        ColorAlg::CalcCIEInstance(m_record.inst, ColorBase::CcModeE(m_mode));
        m_ui->graphCompare->SetData(&m_record.inst);
        m_ui->graphCorrent->SetData(&m_record.inst);
    }
    // One flag stands for any number of waiting requests: three during one run lead to a single
    // new sampling, of the newest image and placement.
    if (!m_sampling && m_samplingDeferred) {
        m_samplingDeferred = false;
        StartSampling();
    }
}

void CCMColorAnalysisDlg::OnModeChanged(int index)
{
    m_mode = index;
    m_ui->graphCompare->SetMode(index);
    m_ui->graphCorrent->SetMode(index);
    QValueMan::GetInstance()->SetDefaultLAB(-1, ColorBase::CcModeE(index));
}
