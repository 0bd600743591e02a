/*
 * Builds the tool's window, creates its eight pages and routes the signals of the managers and of
 * the calibration page to slots. Init has to follow the constructor; it creates the pages first,
 * because the connections and the gating use them. Start and end slots keep one counter per kind
 * of run, and ApplyGating turns these counters into the enabled state of the calibration,
 * conversion and colour correction pages. The busy label and bar follow a separate counter in
 * TbxStitchToolsManager.
 */
#include "shell/TbxStitchToolsDlg.h"

#include "calibration/TbxStitchCalibrationDlg.h"
#include "calibration/TbxStitchCalibrationManager.h"
#include "colour/TbxAVSRAWAgent.h"
#include "colour/TbxStitchColorCorrectionDlg.h"
#include "colour/TbxStitchColorCorrectionManager.h"
#include "conversion/TbxStitchConversionDlg.h"
#include "finetune/TbxStitchAutoFineTuningView.h"
#include "image/TbxStitchImageDlg.h"
#include "mask/TbxStitchMaskConverterDlg.h"
#include "preview/TbxStitchPreviewDlg.h"
#include "shell/TbxStitchToolsManager.h"
#include "tuning/TbxStitchTuningDlg.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "names/TbxNameTables.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

#include <new>

namespace {

// Plain functions of one signature, so that a static TabRow can name its page without a dialog
// object. The conversion to QWidget needs the full page classes, hence the page headers above.
QWidget *Calibration(const TbxStitchToolsDlg &dialog) { return dialog.CalibrationPage(); }
QWidget *Conversion(const TbxStitchToolsDlg &dialog) { return dialog.ConversionPage(); }
QWidget *ColorCorrection(const TbxStitchToolsDlg &dialog) { return dialog.ColorCorrectionPage(); }
QWidget *MaskConverter(const TbxStitchToolsDlg &dialog) { return dialog.MaskConverterPage(); }
QWidget *Preview(const TbxStitchToolsDlg &dialog) { return dialog.PreviewPage(); }
QWidget *AutoFineTuning(const TbxStitchToolsDlg &dialog) { return dialog.AutoFineTuningPage(); }
QWidget *Tuning(const TbxStitchToolsDlg &dialog) { return dialog.TuningPage(); }
QWidget *Image(const TbxStitchToolsDlg &dialog) { return dialog.ImagePage(); }

// A page is allocated without throwing, created without a parent and then given its Init step.
template <typename Page>
bool CreatePage(std::unique_ptr<Page> &page)
{
    // Null means that the storage of the page object could not be allocated. Until AddTabs gives
    // it a tab, the unique_ptr is the page's only owner.
    page.reset(new (std::nothrow) Page(nullptr));
    if (!page)
        return false;
    page->Init();
    return true;
}

} // namespace

std::vector<TbxStitchToolsDlg::TabRow> TbxStitchToolsDlg::TabLayout(const QString &codeName)
{
    // This chip gets four tabs, any other code name the six below. A page without a tab here is
    // still created and owned by the window.
    if (codeName == TBX_CHIP_CHIP14)
        return {{"Stitch Calibration", &Calibration},
                {"Stitch Color Correction", &ColorCorrection},
                {"Stitch Tuning", &Tuning},
                {"Stitch Image", &Image}};
    return {{"Stitch Calibration", &Calibration},
            {"Stitch Conversion", &Conversion},
            {"Stitch Color Correction", &ColorCorrection},
            {"Stitch Mask Converter", &MaskConverter},
            {"Stitch Preview", &Preview},
            {"Stitch Auto Fine Tuning", &AutoFineTuning}};
}

TbxStitchToolsDlg::TbxStitchToolsDlg(QWidget *parent)
    : QMainWindow(parent)
{
    // Only the frame is built here. The pages wait for Init, which can report a failure by its
    // return value.
    SetupForm();
    // The runs have no Cancel: the pages tell nothing of their ends while the window is closed.
    new TbxWindowWork(this, nullptr, nullptr);
}

TbxStitchToolsDlg::~TbxStitchToolsDlg()
{
    // The pages go before the window: what they report on the way reaches no half-destroyed window.
    disconnect(TbxStitchToolsManager::GetInstance(), nullptr, this, nullptr);
    disconnect(TbxStitchCalibrationManager::GetInstance(), nullptr, this, nullptr);
    disconnect(TbxAVSRAWAgent::GetInstance(), nullptr, this, nullptr);
    disconnect(TbxStitchColorCorrectionManager::GetInstance(), nullptr, this, nullptr);
    // Reverse order of CreatePages. Deleting a page also takes it out of the tab widget, its
    // parent since AddTabs, so the base class finds no page left to delete a second time. A page
    // without a tab has no parent and is freed only here.
    m_imagePage.reset();
    m_tuningPage.reset();
    m_autoFineTuningPage.reset();
    m_previewPage.reset();
    m_maskConverterPage.reset();
    m_colorCorrectionPage.reset();
    m_conversionPage.reset();
    m_calibrationPage.reset();
}

void TbxStitchToolsDlg::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TbxStitchToolsDlg"));
    // A start size only: Init lets the window grow once the pages are in it.
    resize(1200, 720);
    // 1200 wide at least; as tall as its pages need (650 at least), so that no page is squeezed.
    setMinimumWidth(1200);
    setBaseSize(1047, 651);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    setFont(font);
    setAutoFillBackground(false);
    setWindowTitle(QCoreApplication::translate("TbxStitchToolsDlg", "Tbx Stitching Tool"));

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto *grid = new QGridLayout(central);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_tabWidget = new QTabWidget(central);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setAutoFillBackground(false);
    grid->addWidget(m_tabWidget, 0, 0);
    auto *status = new QHBoxLayout();
    status->setObjectName(QStringLiteral("horizontalLayout"));
    m_labStatus = new QLabel(central);
    m_labStatus->setObjectName(QStringLiteral("labStatus"));
    m_labStatus->setMinimumSize(131, 21);
    status->addWidget(m_labStatus);
    m_progressBar = new QProgressBar(central);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setMinimumSize(831, 20);
    // With minimum and maximum both 0, Qt shows a moving busy indicator and no percentage, as the
    // window learns only that something runs and not how far it is.
    m_progressBar->setMaximum(0);
    m_progressBar->setValue(-1);
    // Its room stays while it is hidden, so that a busy tool does not grow past its screen.
    QSizePolicy keep = m_progressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progressBar->setSizePolicy(keep);
    status->addWidget(m_progressBar);
    grid->addLayout(status, 1, 0);
    setCentralWidget(central);
    QMetaObject::connectSlotsByName(this);
}

bool TbxStitchToolsDlg::Init()
{
    // On failure no tab has been added and no signal connected. Pages created before the failing
    // one stay in their pointers and go with the window.
    if (!CreatePages())
        return false;
    ConnectSignals();
    SetBusyState(false);
    ApplyGating();
    // The manager outlives the windows, so an operation begun before this one was opened can
    // already have raised the counter.
    UpdateBusyState();
    TbxFormFit::GrowToHint(*this); // as large as its largest page where the screen has room
    return true;
}

bool TbxStitchToolsDlg::CreatePages()
{
    // All eight are created for each chip, because slots such as OnRAWLoadEnd and
    // OnMoveCalibResult use their page without a null check. The chain stops at the first failure,
    // so tabs are added only for a complete set.
    if (!CreatePage(m_calibrationPage) || !CreatePage(m_conversionPage) || !CreatePage(m_colorCorrectionPage)
        || !CreatePage(m_maskConverterPage) || !CreatePage(m_previewPage) || !CreatePage(m_autoFineTuningPage)
        || !CreatePage(m_tuningPage) || !CreatePage(m_imagePage))
        return false;
    AddTabs();
    return true;
}

std::vector<QWidget *> TbxStitchToolsDlg::Pages() const
{
    std::vector<QWidget *> pages;
    // Before Init, or after it failed, some pointers are null and the list is shorter; an index
    // into it is then no fixed page.
    for (QWidget *page : {Calibration(*this), Conversion(*this), ColorCorrection(*this), MaskConverter(*this),
                          Preview(*this), AutoFineTuning(*this), Tuning(*this), Image(*this)}) {
        if (page)
            pages.push_back(page);
    }
    return pages;
}

void TbxStitchToolsDlg::AddTabs()
{
    const QString codeName = TbxDebugManager::getInstance()->GetDeviceCodeName();
    for (const TabRow &row : TabLayout(codeName))
        m_tabWidget->addTab(row.page(*this), QString::fromLatin1(row.title));
}

void TbxStitchToolsDlg::ConnectSignals()
{
    struct Connection {
        QObject *sender;
        const char *signal;
        const char *slot;
    };
    // Qt matches these texts at run time: a renamed signal or a changed parameter list still
    // compiles and only gives a warning when connect runs. The calibration page is a sender, so it
    // has to exist by now.
    const Connection connections[] = {
        {TbxStitchToolsManager::GetInstance(), SIGNAL(MSG_NOTIFY_AVSP_BUSY()), SLOT(OnNotifyBusy())},
        {m_calibrationPage.get(), SIGNAL(MSG_CALIB_RESULT_MOVE()), SLOT(OnMoveCalibResult())},
        {TbxAVSRAWAgent::GetInstance(), SIGNAL(RawLoadStart()), SLOT(OnRAWLoadStart())},
        {TbxAVSRAWAgent::GetInstance(), SIGNAL(RawLoadEnd(bool, bool)), SLOT(OnRAWLoadEnd(bool, bool))},
        {TbxStitchColorCorrectionManager::GetInstance(), SIGNAL(MsgSjccStart()), SLOT(OnCCStart())},
        {TbxStitchColorCorrectionManager::GetInstance(), SIGNAL(MsgSjccEnd(bool)), SLOT(OnCCEnd(bool))},
        {TbxStitchCalibrationManager::GetInstance(), SIGNAL(MSG_CALIBRATE_START()), SLOT(OnAVSPClibStart())},
        {TbxStitchCalibrationManager::GetInstance(), SIGNAL(MsgCalibrateFinish(bool)), SLOT(OnAVSPClibEnd(bool))},
    };
    for (const Connection &connection : connections)
        connect(connection.sender, connection.signal, this, connection.slot);
}

void TbxStitchToolsDlg::SetBusyState(bool busy)
{
    m_labStatus->setText(busy ? QStringLiteral("Busy...") : QStringLiteral("Ready."));
    m_progressBar->setVisible(busy);
}

// The counter is read again on each notification. With two overlapping operations it goes 1, 2, 1,
// 0, and the window shows Ready only at the last step.
void TbxStitchToolsDlg::UpdateBusyState() { SetBusyState(TbxStitchToolsManager::GetInstance()->IsBusy()); }

void TbxStitchToolsDlg::OnNotifyBusy() { UpdateBusyState(); }

void TbxStitchToolsDlg::StartGatingRun(GatingRun run)
{
    // A count and no flag: after two RAW loads have started and one has ended it is 1, and the
    // pages stay disabled.
    ++m_gatingRuns[run];
    ApplyGating();
}

// Only counts down. The end slots call ApplyGating themselves, after their page has handled the
// end.
void TbxStitchToolsDlg::EndGatingRun(GatingRun run)
{
    // An end without its start (a run refused before it began) leaves the others' gating alone.
    if (m_gatingRuns[run] > 0)
        --m_gatingRuns[run];
}

void TbxStitchToolsDlg::ApplyGating()
{
    // Idle needs every counter at 0: counts of 0, 1 and 0 give false, whichever run has just
    // ended.
    bool idle = true;
    for (int count : m_gatingRuns)
        idle = idle && count == 0;
    if (m_calibrationPage)
        m_calibrationPage->EnableControls(idle);
    if (m_conversionPage)
        m_conversionPage->EnableControls(idle);
    if (m_colorCorrectionPage)
        m_colorCorrectionPage->EnableControls(idle);
}

void TbxStitchToolsDlg::OnRAWLoadStart() { StartGatingRun(GATE_RAW_LOAD); }

void TbxStitchToolsDlg::OnRAWLoadEnd(bool bLeftOrRight, bool bSuccess)
{
    EndGatingRun(GATE_RAW_LOAD);
    // The page handles the end first and the gating comes last, so the counters of all kinds of
    // run have the final word on the enabled state.
    m_colorCorrectionPage->OnRawLoaded(bLeftOrRight, bSuccess);
    ApplyGating();
}

void TbxStitchToolsDlg::OnCCStart() { StartGatingRun(GATE_COLOR_CORRECTION); }

void TbxStitchToolsDlg::OnCCEnd(bool bSuccess)
{
    EndGatingRun(GATE_COLOR_CORRECTION);
    m_colorCorrectionPage->OnCorrectionEnd(bSuccess);
    ApplyGating();
}

void TbxStitchToolsDlg::OnAVSPClibStart() { StartGatingRun(GATE_CALIBRATION); }

void TbxStitchToolsDlg::OnAVSPClibEnd(bool success)
{
    EndGatingRun(GATE_CALIBRATION);
    m_calibrationPage->OnCalibrateFinish(success);
    ApplyGating();
}

void TbxStitchToolsDlg::OnMoveCalibResult()
{
    // The signal carries no path, so the manager is asked for the result's place.
    m_conversionPage->SetCalibFile(TbxStitchCalibrationManager::ResultPath());
    m_tabWidget->setCurrentIndex(1);
}

void TbxStitchToolsDlg::OnCommunicationEnd()
{
    // sender() is null when the slot is called directly and not by a signal; such a call, or a
    // sender of another class, ends here. A closed window shows no box either.
    const auto *request = qobject_cast<const CommRequest *>(sender());
    if (!request || TbxWindowWork::IsWindowClosed(this))
        return;
    // 0 is success; each other result gives the error box.
    if (request->GetLastResult() != 0)
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to apply the result to the board!"));
    else
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Successfully applied the result to the board!"));
}
