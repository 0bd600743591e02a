/*
 * Collects a stitch set-up from the form, the board or files, runs the fine tuning library on it
 * and sends the resulting LUTs to the board. Parameters, camera images and the calibration text
 * meet in m_config, which a pool thread hands to the library while the controls are disabled; the
 * signal MessageAft brings the result code back to the page. m_config, m_mask and m_output hold
 * plain pointers into buffers owned by the page, so owner and pointer have to change together.
 * Init comes before any other use because it creates the mask and the capture request. A run needs
 * a loaded calibration text, and an apply needs a run that ended with code 0.
 */
#include "finetune/TbxStitchAutoFineTuningView.h"
#include "common/StitchCalibText.h"

#include "common/StitchPageSupport.h"
#include "conversion/StitchLutPayload.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchTasks.h"
#include "shell/TbxStitchToolsManager.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeNumber.h"
#include "util/TbxBoundedRead.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>

using namespace TbxStitchPage;

namespace {

// Limit in both directions for yaw, pitch and roll. The field slots and ClampConfig share it, so a
// typed angle and one read from the board end up in the same range.
constexpr int kMaxAngle = 18000;
constexpr unsigned kCaptureCommand = 133;
constexpr unsigned kCaptureAddress = 0xff093301u;
constexpr unsigned kApplyCommand = 11;
constexpr unsigned kApplyAddress = 0xff070002u;
// Includes the terminating zero, so the prefix text itself may take 255 bytes.
constexpr int kPrefixBytes = 256;

// The write of captured images, their removal and the library's file prefix are all built from
// this name. Captured source 3, for instance, is stored as aft_camera_3.jpg. A change has to reach
// all three uses together.
const QString kCameraPrefix = QStringLiteral("aft_camera_");
const QString kParameterPage = QStringLiteral("AutoFineTuning");
const QString kNotReady = QStringLiteral("Communication is not ready.");

// OnAFTEnd picks the entry at result code minus 1, so the order is that of the codes: code 3 gives
// the third line, "File invalid error!". The range check there ends at 16, the length of this
// table; a new entry needs that limit raised too.
const char *const kResultLines[] = {
    "\nFile read error!", "\nFile write error!", "\nFile invalid error!", "\nAlloc failed!", "\nInvalid param",
    "\nInvalid input Pointer error!", "\nInvalid mask Pointer!", "\nOutPut image malloc error!",
    "\nFrame or mesh malloc error!", "\nInternal malloc error!", "\nInvalid configuration!", "\nPercision mismatch !",
    "\nConfig malloc error!", "\nToo many tiles !", "\nError to open input image!", "\nError to open output image!"};

QByteArray Named(const char *prefix, int i) { return QByteArray(prefix) + QByteArray::number(i); }

void SetFixed(QWidget *widget, int width, int height) { widget->setFixedSize(width, height); }

// A value text "page.group.item": the item name keeps any further dots.
bool SplitItemPath(const QString &text, QString &page, QString &group, QString &item)
{
    // "A.B.c.d" gives page "A", group "B" and item "c.d". With fewer than three parts the outputs
    // are left untouched and the result is false.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return false;
    page = parts.at(0);
    group = parts.at(1);
    item = parts.mid(2).join(QLatin1Char('.'));
    return true;
}

TbxRegPage *ParameterPage() { return TbxDebugManager::getInstance()->QueryPage(kParameterPage); }

int Clamp(int value, int lo, int hi) { return std::clamp(value, lo, hi); }
// A negative value cast to unsigned before this call lands on the upper limit: a camera count of
// -1 becomes 4294967295 and is then clamped to 8.
unsigned ClampU(unsigned value, unsigned lo, unsigned hi) { return std::clamp(value, lo, hi); }

// The image turned by rotation r (0, 90 clockwise, 180, 90 anticlockwise), 32-bit RGB.
QImage Rotated(const QImage &source, int r)
{
    // The 32-bit format makes one pixel exactly one QRgb, which the row casts in the loop below
    // depend on.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    if (r == 0)
        return src;
    const bool turned = r == 1 || r == 3;
    // A quarter turn swaps the sides: a source 4 wide and 2 high gives a result 2 wide and 4 high.
    // The result is null when the image memory cannot be had, and ShowCamera checks for that.
    QImage dst(turned ? h : w, turned ? w : h, QImage::Format_RGB32);
    if (dst.isNull())
        return dst;
    for (int i = 0; i < dst.height(); ++i) {
        auto *row = reinterpret_cast<QRgb *>(dst.scanLine(i));
        for (int j = 0; j < dst.width(); ++j) {
            int sr = 0, sc = 0;
            // Each target pixel looks up its source pixel, so no target pixel stays unset. With w
            // = 4, h = 2 and r = 1, target row 0, column 0 comes from source row 1, column 0, and
            // target row 3, column 1 from source row 0, column 3. With r = 3, target row 0, column
            // 0 comes from source row 0, column 3.
            if (r == 1) {
                sr = h - 1 - j;
                sc = i;
            } else if (r == 2) {
                sr = h - 1 - i;
                sc = w - 1 - j;
            } else {
                sr = j;
                sc = w - 1 - i;
            }
            row[j] = reinterpret_cast<const QRgb *>(src.constScanLine(sr))[sc];
        }
    }
    return dst;
}

void LogLine(OrbLogLevel level, const QString &text) { TbxLogger::getInstance()->AddLog(level, text + QLatin1Char('\n')); }

// Both sizes are 236 high, the maximum height SetupForm gives the labels, so a turned image
// changes only the label's minimum width.
QSize LabelSize(int rotation) { return rotation == 1 || rotation == 3 ? QSize(141, 236) : QSize(420, 236); }

} // namespace

TbxStitchAutoFineTuningView::TbxStitchAutoFineTuningView(QWidget *parent)
    : QWidget(parent)
{
    for (int k = 0; k < kColumns; ++k) {
        m_cameras[size_t(k)].SetPrefix(kCameraPrefix);
        m_cameras[size_t(k)].SetIndex(k);
    }
    // The apply request exists from here on, the capture request only after SetupRequests. That is
    // why the destructor tests both for null.
    m_applyRequest = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, this, false, true);
    SetupForm();
}

// The order matters: first the worker has to end, then the requests, and only then may the buffers
// go, because the worker uses them through the pointers in m_config and m_output.
TbxStitchAutoFineTuningView::~TbxStitchAutoFineTuningView()
{
    // The worker reads the configuration, writes the output and signals this page until it
    // returns, also after the page has taken its end.
    m_worker.waitForFinished();
    // Still set when the worker's signal was not handled before the page went. OnAFTEnd then no
    // longer runs, so the busy count raised at the start of the run is taken back here.
    if (m_running)
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
    for (CommRequest *request : {m_captureRequest.get(), m_applyRequest.get()}) {
        if (!request)
            continue;
        // Disconnecting first keeps the state change caused by the cancel from calling
        // OnCommunicationEnd on a page that is being destroyed. The wait keeps a request alive
        // until it is idle.
        request->disconnect(this);
        if (request->GetState() != CommRequest::STATE_IDLE) {
            request->SetCanceled(true);
            request->WaitIdle();
        }
    }
    FreeBuffers();
}

// Clears the pointers in the library's structures before the owners release the memory, so none of
// them points at freed memory. The mask is null until the first Init, and the destructor may run
// before that. Calibration text and file prefix are not released here.
void TbxStitchAutoFineTuningView::FreeBuffers()
{
    for (int k = 0; k < kColumns; ++k) {
        m_output.lut_vir_addr[k] = nullptr;
        if (m_mask)
            m_mask->mask_vir_addr[k] = nullptr;
    }
    m_luts = {};
    m_maskBuffers = {};
}

// ---- form ----

void TbxStitchAutoFineTuningView::SetupForm()
{
    resize(1192, 698);
    setWindowTitle(QStringLiteral("TbxStitchAutoFineTuningView"));
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_3"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scroll->setWidget(content);
    outer->addWidget(scroll, 0, 0);
    auto *grid = new QGridLayout(content);
    grid->setObjectName(QStringLiteral("gridLayout_4"));

    m_btnReadParam = NewButton("Read Parameters", "btnReadParam", content);
    m_btnCaptureOnLine = NewButton("Capture Images Online", "btnCaptureOnLine", content);
    m_btnLoadImageOffline = NewButton("Load Images Offline", "btnLoadImageOffline", content);
    m_btnOpenCalibData = NewButton("Open Calib Data File", "btnOpenCalibData", content);
    for (QPushButton *button : {m_btnReadParam, m_btnCaptureOnLine, m_btnLoadImageOffline, m_btnOpenCalibData})
        SetFixed(button, 146, 25);
    grid->addWidget(m_btnReadParam, 0, 0);
    grid->addWidget(m_btnCaptureOnLine, 0, 1);
    QLabel *seqLabel = NewLabel(QStringLiteral("Source Seq:"), content, "label_23");
    SetFixed(seqLabel, 100, 20);
    grid->addWidget(seqLabel, 0, 2);
    for (int k = 0; k < kColumns; ++k) {
        m_columns.seq[size_t(k)] = NewEdit(Named("edSeq", k).constData(), content);
        SetFixed(m_columns.seq[size_t(k)], 100, 25);
        grid->addWidget(m_columns.seq[size_t(k)], 0, 3 + k);
    }
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 11);
    grid->addWidget(m_btnLoadImageOffline, 1, 0);
    grid->addWidget(m_btnOpenCalibData, 1, 1);
    m_edFilePathofCalib = NewEdit("edFilePathofCalib", content, false);
    SetFixed(m_edFilePathofCalib, 631, 25);
    grid->addWidget(m_edFilePathofCalib, 1, 2, 1, 6);
    grid->addWidget(SetupSettings(), 2, 0, 2, 2);
    auto *labels = new QHBoxLayout;
    labels->setObjectName(QStringLiteral("horizontalLayout"));
    for (int k = 0; k < kColumns; ++k) {
        auto *label = new QLabel(content);
        label->setObjectName(QString::fromLatin1(Named("labCamera", k)));
        label->setMinimumSize(400, 236);
        label->setMaximumSize(16777215, 236);
        label->setAlignment(Qt::AlignCenter);
        m_columns.label[size_t(k)] = label;
        labels->addWidget(label);
    }
    grid->addLayout(labels, 2, 2, 1, 10);
    grid->addWidget(SetupColumns(), 3, 2, 2, 9);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 11);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 7);
    // Connects the on_<object name>_<signal> slots by object name, so it has to come after the
    // widgets are created and named. Widgets with a column number in their name have no such slot;
    // ConnectColumns connects them.
    QMetaObject::connectSlotsByName(this);
}

QWidget *TbxStitchAutoFineTuningView::SetupSettings()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    // One caption and edit of the settings table. The member to fill is given by its address, so
    // the loop below can create all sixteen edits. The source size is shown disabled because it
    // comes from the images, not from typing.
    struct Pair {
        const char *label, *caption, *edit;
        QLineEdit **field;
        bool enabled;
    };
    const Pair pairs[8][2] = {
        {{"label", "Camera:", "edCameraNum", &m_edCameraNum, true}, {"label_15", "AnchorCam:", "edAnchorCam", &m_edAnchorCam, true}},
        {{"label_2", "SrcWidth:", "edSrcWidth", &m_edSrcWidth, false}, {"label_16", "SrcHeight:", "edSrcHeight", &m_edSrcHeight, false}},
        {{"label_3", "DstWidth:", "edDstWidth", &m_edDstWidth, true}, {"label_21", "DstHeight:", "edDstHeight", &m_edDstHeight, true}},
        {{"label_4", "CenterX:", "edCenterX", &m_edCenterX, true}, {"label_18", "CenterY:", "edCenterY", &m_edCenterY, true}},
        {{"label_5", "FOVX:", "edFovX", &m_edFovX, true}, {"label_22", "FOVY:", "edFovY", &m_edFovY, true}},
        {{"label_6", "ORI Yaw:", "edOriYaw", &m_edOriYaw, true}, {"label_17", "Yaw:", "edYaw", &m_edYaw, true}},
        {{"label_7", "ORI Pitch:", "edOriPitch", &m_edOriPitch, true}, {"label_19", "Pitch:", "edPitch", &m_edPitch, true}},
        {{"label_8", "ORI Roll:", "edOriRoll", &m_edOriRoll, true}, {"label_20", "Roll:", "edRoll", &m_edRoll, true}},
    };
    for (int row = 0; row < 8; ++row) {
        for (int half = 0; half < 2; ++half) {
            const Pair &p = pairs[row][half];
            QLabel *label = NewLabel(QString::fromLatin1(p.caption), box, p.label);
            SetFixed(label, 70, 20);
            *p.field = NewEdit(p.edit, box, p.enabled);
            NameByCaption(*p.field, p.caption);
            SetFixed(*p.field, 70, 25);
            grid->addWidget(label, row, 2 * half);
            grid->addWidget(*p.field, row, 2 * half + 1);
        }
    }
    m_cbPrjMode = NewCombo("cbPrjMode", {QStringLiteral("Equirectangular"), QStringLiteral("Rectilinear"), QStringLiteral("Cylindrical")}, box);
    m_cbLutAccuracy = NewCombo("cbLutAccuracy", {QStringLiteral("HIGH"), QStringLiteral("LOW")}, box);
    m_cbImageType = NewCombo("cbImageType", {QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("PNG")}, box);
    m_cbImageType->setEnabled(false);
    m_edStitchDistance = NewEdit("edStitchDistance", box);
    m_edMaxOffset = NewEdit("edMaxOffset", box);
    m_edScaleRatio = NewEdit("edScaleRatio", box);
    const std::pair<const char *, QWidget *> rows[] = {
        {"PrjMode:", m_cbPrjMode},           {"LutAccuracy:", m_cbLutAccuracy}, {"ImageType:", m_cbImageType},
        {"Stitch Distance:", m_edStitchDistance}, {"MaxOffset:", m_edMaxOffset},   {"ScaleRatio:", m_edScaleRatio}};
    // Continues below the eight rows of pairs. The object names follow from the row, label_9 to
    // label_14, which are the numbers the pairs above leave out.
    int row = 8;
    for (const auto &r : rows) {
        QLabel *label = NewLabel(QString::fromLatin1(r.first), box, Named("label_", row + 1).constData());
        SetFixed(label, 146, 20);
        SetFixed(r.second, 146, 25);
        NameByCaption(r.second, r.first);
        grid->addWidget(label, row, 0, 1, 2);
        grid->addWidget(r.second, row, 2, 1, 2);
        ++row;
    }
    m_btnAutoFineTuning = NewButton("Auto Fine Tuning", "btnAutoFineTuning", box);
    m_btnApplayToDevice = NewButton("Apply To Device", "btnApplayToDevice", box);
    for (QPushButton *button : {m_btnAutoFineTuning, m_btnApplayToDevice}) {
        SetFixed(button, 298, 25);
        grid->addWidget(button, row++, 0, 1, 4);
    }
    // Stays disabled until a run has succeeded; EnableControls decides it from m_tuned after that.
    m_btnApplayToDevice->setEnabled(false);
    return box;
}

QWidget *TbxStitchAutoFineTuningView::SetupColumns()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    // The order has to match the cells array below, row for row. "Output" is a heading without a
    // field, hence the null entry at index 7 there.
    const char *captions[] = {"Camera Order:", "Camera Rotate:", "Mask Shape:", "Mask Offset H:", "Mask Offset V:",
                              "Mask HalfMajorAxis:", "Mask HalfMinorAxis:", "Output", "Fine Tuning Yaw:",
                              "Fine Tuning Pitch:", "Fine Tuning Roll:"};
    for (int row = 0; row < 11; ++row) {
        QLabel *label = NewLabel(QString::fromLatin1(captions[row]), box, Named("label_", 32 + row).constData());
        label->setMinimumSize(110, 20);
        grid->addWidget(label, row, 0);
    }
    const QStringList rotations = {QStringLiteral("ROTATE_0"), QStringLiteral("ROTATE_90"), QStringLiteral("ROTATE_180"),
                                   QStringLiteral("ROTATE_270")};
    const QStringList shapes = {QStringLiteral("RECT"), QStringLiteral("ELLIPSE")};
    for (int k = 0; k < kColumns; ++k) {
        const size_t c = size_t(k);
        m_columns.order[c] = NewEdit(Named("edOrder", k).constData(), box);
        m_columns.rotate[c] = NewCombo(Named("cbRotate", k).constData(), rotations, box);
        m_columns.shape[c] = NewCombo(Named("cbShape", k).constData(), shapes, box);
        m_columns.offsetH[c] = NewEdit(Named("edMaskOffsetH", k).constData(), box);
        m_columns.offsetV[c] = NewEdit(Named("edMaskOffsetV", k).constData(), box);
        m_columns.major[c] = NewEdit(Named("edMaskMajorAxis", k).constData(), box);
        m_columns.minor[c] = NewEdit(Named("edMaskMinorAxis", k).constData(), box);
        m_columns.yaw[c] = NewEdit(Named("edTuningYaw", k).constData(), box, false);
        m_columns.pitch[c] = NewEdit(Named("edTuningPitch", k).constData(), box, false);
        m_columns.roll[c] = NewEdit(Named("edTuningRoll", k).constData(), box, false);
        QWidget *cells[] = {m_columns.order[c],  m_columns.rotate[c], m_columns.shape[c], m_columns.offsetH[c],
                            m_columns.offsetV[c], m_columns.major[c],  m_columns.minor[c], nullptr,
                            m_columns.yaw[c],    m_columns.pitch[c],  m_columns.roll[c]};
        for (int row = 0; row < 11; ++row) {
            if (!cells[row])
                continue;
            // 100 wide, a list wider where its longest entry needs more in the fonts at hand.
            const bool list = qobject_cast<QComboBox *>(cells[row]) != nullptr;
            SetFixed(cells[row], list ? std::max(100, cells[row]->sizeHint().width()) : 100, 25);
            grid->addWidget(cells[row], row, k + 1);
        }
    }
    return box;
}

// ---- Init and controls ----

void TbxStitchAutoFineTuningView::Init()
{
    // Wipes the whole configuration, including its pointers to buffers that outlive an Init. The
    // calibration text and the file prefix stay allocated, so their pointers are set again below.
    m_config = avs_auto_fine_tuning_cfg{};
    m_config.u32MaxOffset = 20;
    m_config.dScaleRatio = 0.5;
    avs_stitch_config &stitch = m_config.stAvsStitchConfig;
    stitch.u32Camera = 4;
    stitch.stSrcSize.u32Width = 3840;
    stitch.stSrcSize.u32Height = 2160;
    stitch.stDstSize.u32Width = 2000;
    stitch.stDstSize.u32Height = 1000;
    stitch.stCenter.s32X = 1000;
    stitch.stCenter.s32Y = 500;
    stitch.stFOV.u32FOVX = 36000;
    stitch.stFOV.u32FOVY = 18000;
    m_config.enImageFormat = 1;
    m_config.stLutInput.stitch_distance = 50.0f;

    // Has to run while the old mask still exists, since it clears that mask's pointers. The next
    // line then replaces the mask, and m_config gets the new address.
    FreeBuffers();
    m_mask = std::make_unique<avs_lut_mask>();
    *m_mask = avs_lut_mask{};
    m_config.stLutInput.lut_mask = m_mask.get();
    m_config.stLutInput.file_input_vir_addr = m_calibText.get();
    m_config.pcFilePrefix = m_filePrefix.get();
    for (int k = 0; k < kColumns; ++k) {
        // Starts with each column showing its own camera, so no order is repeated. The half axes
        // are half the source size, 1920 and 1080 for 3840 x 2160.
        m_config.stCamStatus[k].u32CamOrder = unsigned(k);
        m_mask->shape[k] = avs_mask_shape{0, 0, 0, stitch.stSrcSize.u32Width / 2, stitch.stSrcSize.u32Height / 2};
    }
    m_output = avs_auto_fine_tuning_output{};
    m_captureParams = CaptureParams{};
    // By default column k asks for source k.
    for (int k = 0; k < kColumns; ++k)
        m_captureParams.seq[size_t(k)] = static_cast<unsigned char>(k);

    SetupRequests();
    ConnectColumns();
    // MessageAft is emitted on a pool thread while the page lives in its own, so Qt queues the
    // call and OnAFTEnd runs in the page's thread. The unique connection keeps a second Init from
    // making the slot run twice.
    connect(this, SIGNAL(MessageAft(int)), this, SLOT(OnAFTEnd(int)), Qt::UniqueConnection);

    m_cbPrjMode->setCurrentIndex(0);
    m_cbLutAccuracy->setCurrentIndex(0);
    m_cbImageType->setCurrentIndex(1);
    for (int k = 0; k < kColumns; ++k) {
        // Even columns start at ROTATE_90, odd ones at ROTATE_270.
        m_columns.rotate[size_t(k)]->setCurrentIndex(k % 2 == 0 ? 1 : 3);
        // Set directly as well, because the list signals only a change. On a second Init the list
        // may already stand at this entry; no slot would run, and the freshly cleared
        // configuration would keep rotation 0.
        m_config.stCamStatus[k].enRotate = unsigned(k % 2 == 0 ? 1 : 3);
        m_columns.shape[size_t(k)]->setCurrentIndex(0);
    }
    UpdateControls();
    EnableCameraColumns(stitch.u32Camera, true);
}

void TbxStitchAutoFineTuningView::SetupRequests()
{
    // Created and connected once; a later Init leaves it as it is, together with its parameters.
    if (!m_captureRequest) {
        m_captureRequest = std::make_unique<CommRequest>(CommRequest::TYPE_READ, this, false, true);
        m_captureRequest->SetCmdCode(kCaptureCommand);
        m_captureRequest->SetAddress(kCaptureAddress);
        m_captureRequest->SetDescription(QStringLiteral("Capture JEPG"));
        m_captureRequest->SetCanceled(false);
        // This word fills bytes 0 to 3 of the request's parameters. The capture settings follow at
        // 4 when the button is clicked.
        const quint32 one = 1;
        m_captureRequest->SetParameter(0, &one, 4);
        connect(m_captureRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()));
    }
    m_applyRequest->SetCmdCode(kApplyCommand);
    m_applyRequest->SetAddress(kApplyAddress);
    m_applyRequest->SetDescription(QStringLiteral("Stitch tool"));
    connect(m_applyRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationEnd()), Qt::UniqueConnection);
}

// One slot serves a whole row of fields and finds its column from the sender, so the same slot is
// connected for each of the eight columns. The connections are unique because Init may run again.
void TbxStitchAutoFineTuningView::ConnectColumns()
{
    for (int k = 0; k < kColumns; ++k) {
        const size_t c = size_t(k);
        connect(m_columns.rotate[c], SIGNAL(currentIndexChanged(int)), this, SLOT(OnCameraRotateComboxsSelChange(int)),
                Qt::UniqueConnection);
        connect(m_columns.shape[c], SIGNAL(currentIndexChanged(int)), this, SLOT(OnMaskShapeComboxsSelChange(int)),
                Qt::UniqueConnection);
        const std::pair<QLineEdit *, const char *> edits[] = {
            {m_columns.seq[c], SLOT(OnCameraPipeNoEditingFinished())},  {m_columns.order[c], SLOT(OnCameraOrderEditingFinished())},
            {m_columns.offsetH[c], SLOT(OnMaskOffsetHEditingFinished())}, {m_columns.offsetV[c], SLOT(OnMaskOffsetVEditingFinished())},
            {m_columns.major[c], SLOT(OnMaskMajorEditingFinished())},   {m_columns.minor[c], SLOT(OnMaskMinorEditingFinished())}};
        for (const auto &e : edits)
            connect(e.first, SIGNAL(editingFinished()), this, e.second, Qt::UniqueConnection);
    }
}

// Copies the state into the form, the opposite direction to the slots. Values taken from elsewhere
// pass through here so that form and configuration agree.
void TbxStitchAutoFineTuningView::UpdateControls()
{
    const avs_stitch_config &s = m_config.stAvsStitchConfig;
    const std::pair<QLineEdit *, long long> numbers[] = {
        {m_edCameraNum, s.u32Camera},       {m_edAnchorCam, m_config.u32AnchorCam}, {m_edSrcWidth, s.stSrcSize.u32Width},
        {m_edSrcHeight, s.stSrcSize.u32Height}, {m_edDstWidth, s.stDstSize.u32Width}, {m_edDstHeight, s.stDstSize.u32Height},
        {m_edCenterX, s.stCenter.s32X},     {m_edCenterY, s.stCenter.s32Y},        {m_edFovX, s.stFOV.u32FOVX},
        {m_edFovY, s.stFOV.u32FOVY},        {m_edOriYaw, s.stORIRotation.s32Yaw},  {m_edOriPitch, s.stORIRotation.s32Pitch},
        {m_edOriRoll, s.stORIRotation.s32Roll}, {m_edYaw, s.stRotation.s32Yaw},   {m_edPitch, s.stRotation.s32Pitch},
        {m_edRoll, s.stRotation.s32Roll},   {m_edMaxOffset, m_config.u32MaxOffset}};
    // setText does not emit editingFinished, so filling the edits does not call the slots that
    // would read them back.
    for (const auto &n : numbers)
        n.first->setText(QString::number(n.second));
    m_edStitchDistance->setText(QString::number(double(m_config.stLutInput.stitch_distance), 'f', 1));
    m_edScaleRatio->setText(QString::number(m_config.dScaleRatio, 'f', 2));
    m_cbPrjMode->setCurrentIndex(int(s.enPrjMode));
    m_cbLutAccuracy->setCurrentIndex(m_config.stLutInput.lut_accuracy);
    m_cbImageType->setCurrentIndex(int(m_config.enImageFormat));
    for (int k = 0; k < kColumns; ++k) {
        const size_t c = size_t(k);
        const avs_mask_shape &shape = m_mask->shape[k];
        m_columns.seq[c]->setText(QString::number(m_captureParams.seq[c]));
        m_columns.order[c]->setText(QString::number(m_config.stCamStatus[k].u32CamOrder));
        // Setting a list to a different entry does emit its signal. The rotation slot then stores
        // the same value again and redraws the preview, if there is an image.
        m_columns.rotate[c]->setCurrentIndex(int(m_config.stCamStatus[k].enRotate));
        m_columns.shape[c]->setCurrentIndex(shape.MaskShape);
        m_columns.offsetH[c]->setText(QString::number(shape.OffsetH));
        m_columns.offsetV[c]->setText(QString::number(shape.OffsetV));
        m_columns.major[c]->setText(QString::number(shape.HalfMajorAxis));
        m_columns.minor[c]->setText(QString::number(shape.HalfMinorAxis));
        m_columns.yaw[c]->setText(QString::number(m_output.stAdjust[k].s32Yaw));
        m_columns.pitch[c]->setText(QString::number(m_output.stAdjust[k].s32Pitch));
        m_columns.roll[c]->setText(QString::number(m_output.stAdjust[k].s32Roll));
    }
}

// Brings values that did not pass the form's own checks, such as those read from the board, into
// range. It uses m_mask and therefore needs Init to have run.
void TbxStitchAutoFineTuningView::ClampConfig()
{
    avs_stitch_config &s = m_config.stAvsStitchConfig;
    s.u32Camera = ClampU(s.u32Camera, 2, 8);
    // Comes after the clamp of the camera count: with at least 2 cameras the subtraction cannot
    // wrap below zero. Four cameras allow anchors 0 to 3.
    m_config.u32AnchorCam = std::min(m_config.u32AnchorCam, s.u32Camera - 1);
    s.stSrcSize.u32Width = ClampU(s.stSrcSize.u32Width, 256, 8192);
    s.stSrcSize.u32Height = ClampU(s.stSrcSize.u32Height, 256, 8192);
    s.stDstSize.u32Width = ClampU(s.stDstSize.u32Width, 256, 16384);
    s.stDstSize.u32Height = ClampU(s.stDstSize.u32Height, 256, 8192);
    s.stCenter.s32X = Clamp(s.stCenter.s32X, -16383, 16383);
    s.stCenter.s32Y = Clamp(s.stCenter.s32Y, -16383, 16383);
    s.stFOV.u32FOVX = ClampU(s.stFOV.u32FOVX, 1000, 36000);
    s.stFOV.u32FOVY = ClampU(s.stFOV.u32FOVY, 1000, 18000);
    for (avs_rotation *r : {&s.stORIRotation, &s.stRotation}) {
        r->s32Yaw = Clamp(r->s32Yaw, -kMaxAngle, kMaxAngle);
        r->s32Pitch = Clamp(r->s32Pitch, -kMaxAngle, kMaxAngle);
        r->s32Roll = Clamp(r->s32Roll, -kMaxAngle, kMaxAngle);
    }
    m_config.stLutInput.stitch_distance = std::clamp(m_config.stLutInput.stitch_distance, 0.5f, 10000.0f);
    // The lower limit is the float 0.1 widened to double, slightly above 0.1. The scale ratio slot
    // stores the same value for smaller input.
    m_config.dScaleRatio = std::clamp(m_config.dScaleRatio, double(0.1f), 1.0);
    for (int k = 0; k < kColumns; ++k) {
        m_config.stCamStatus[k].u32CamOrder = std::min(m_config.stCamStatus[k].u32CamOrder, 7u);
        avs_mask_shape &shape = m_mask->shape[k];
        shape.OffsetH = std::max(shape.OffsetH, 0);
        shape.OffsetV = std::max(shape.OffsetV, 0);
        // 4096 is half of the largest source side allowed above, 8192.
        shape.HalfMajorAxis = std::min(shape.HalfMajorAxis, 4096u);
        shape.HalfMinorAxis = std::min(shape.HalfMinorAxis, 4096u);
        m_captureParams.seq[size_t(k)] = std::min<unsigned char>(m_captureParams.seq[size_t(k)], 7);
        avs_rotation &adjust = m_output.stAdjust[k];
        adjust.s32Yaw = Clamp(adjust.s32Yaw, -kMaxAngle, kMaxAngle);
        adjust.s32Pitch = Clamp(adjust.s32Pitch, -kMaxAngle, kMaxAngle);
        adjust.s32Roll = Clamp(adjust.s32Roll, -kMaxAngle, kMaxAngle);
    }
}

// Switches the page between being worked with and waiting for a run or an apply. Since the worker
// reads m_config without a lock, the disabled fields are what keeps it unchanged during a run. A
// new control that writes to m_config belongs in this list.
void TbxStitchAutoFineTuningView::EnableControls(bool enable)
{
    QWidget *controls[] = {m_btnReadParam, m_edCameraNum, m_edAnchorCam, m_edDstWidth, m_edDstHeight,
                           m_btnAutoFineTuning, m_cbPrjMode, m_edCenterX, m_edCenterY, m_edFovX, m_edFovY,
                           m_edOriYaw, m_edOriPitch, m_edOriRoll, m_edYaw, m_edPitch, m_edRoll, m_cbLutAccuracy,
                           m_edStitchDistance, m_edMaxOffset, m_edScaleRatio, m_btnCaptureOnLine,
                           m_btnLoadImageOffline, m_btnOpenCalibData};
    for (QWidget *control : controls)
        control->setEnabled(enable);
    // Enabling the page does not offer the apply button by itself: without a successful run it
    // stays disabled.
    m_btnApplayToDevice->setEnabled(enable && m_tuned);
    EnableCameraColumns(m_config.stAvsStitchConfig.u32Camera, enable);
}

// Columns from count upwards are disabled even when enable is true. With four cameras, columns 0
// to 3 can be edited and 4 to 7 cannot. The tuned yaw, pitch and roll are left out since they only
// show results.
void TbxStitchAutoFineTuningView::EnableCameraColumns(unsigned count, bool enable)
{
    for (int k = 0; k < kColumns; ++k) {
        const size_t c = size_t(k);
        const bool on = enable && unsigned(k) < count;
        for (QWidget *w : std::initializer_list<QWidget *>{m_columns.seq[c], m_columns.order[c], m_columns.rotate[c], m_columns.shape[c],
                                                           m_columns.offsetH[c], m_columns.offsetV[c], m_columns.major[c],
                                                           m_columns.minor[c]})
            w->setEnabled(on);
    }
}

// Draws the preview of one column, turned and scaled to its label. Also the place where a column's
// rotation is stored.
void TbxStitchAutoFineTuningView::ShowCamera(int column, int rotation)
{
    if (column < 0 || column >= kColumns)
        return;
    // Stored before the checks for an image, so a rotation chosen while no image is loaded still
    // counts for the next run.
    m_config.stCamStatus[column].enRotate = unsigned(rotation);
    const unsigned order = m_config.stCamStatus[column].u32CamOrder;
    if (order >= unsigned(kColumns))
        return;
    // The image comes from the camera named by the column's order, while the working copy and the
    // label belong to the column itself. With order 2 in column 0, label 0 shows camera 2's image.
    const QImage &source = m_cameras[order].GetImage();
    if (source.isNull())
        return;
    QImage &working = m_cameras[size_t(column)].GetWorkingCopy();
    working = Rotated(source, rotation);
    if (working.isNull())
        return;
    QLabel *label = m_columns.label[size_t(column)];
    const QSize size = LabelSize(rotation);
    label->setMinimumSize(size);
    label->setPixmap(QPixmap::fromImage(working.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void TbxStitchAutoFineTuningView::UpdateCameraLabels()
{
    for (int k = 0; k < kColumns; ++k) {
        if (m_cameras[size_t(k)].GetImage().isNull())
            continue;
        m_columns.label[size_t(k)]->setMinimumSize(LabelSize(int(m_config.stCamStatus[k].enRotate)));
        m_columns.label[size_t(k)]->update();
    }
}

// ---- per-column and scalar slots ----

int TbxStitchAutoFineTuningView::ColumnOf(const std::array<QLineEdit *, kColumns> &row) const
{
    // sender() names a widget only while a slot runs because of that widget's signal, so both
    // versions work only when called from such a slot. The callers treat a negative result as "not
    // one of this row" and do nothing.
    return IndexOf(sender(), std::vector<QLineEdit *>(row.begin(), row.end()));
}

int TbxStitchAutoFineTuningView::ColumnOf(const std::array<QComboBox *, kColumns> &row) const
{
    const auto it = std::find(row.begin(), row.end(), sender());
    return it == row.end() ? -1 : int(it - row.begin());
}

void TbxStitchAutoFineTuningView::OnCameraRotateComboxsSelChange(int index)
{
    const int k = ColumnOf(m_columns.rotate);
    if (k < 0)
        return;
    ShowCamera(k, index);
    UpdateCameraLabels();
}

void TbxStitchAutoFineTuningView::OnMaskShapeComboxsSelChange(int index)
{
    const int k = ColumnOf(m_columns.shape);
    if (k >= 0)
        m_mask->shape[k].MaskShape = index;
}

void TbxStitchAutoFineTuningView::OnCameraPipeNoEditingFinished()
{
    const int k = ColumnOf(m_columns.seq);
    if (k < 0)
        return;
    // The limit is applied before the narrowing to one byte: a typed 260 becomes 7, whereas
    // narrowing first would have left 4. The field then shows the value that was stored.
    m_captureParams.seq[size_t(k)] = static_cast<unsigned char>(std::min(ReadUInt(m_columns.seq[size_t(k)]), 7u));
    m_columns.seq[size_t(k)]->setText(QString::number(m_captureParams.seq[size_t(k)]));
}

void TbxStitchAutoFineTuningView::OnCameraOrderEditingFinished()
{
    const int k = ColumnOf(m_columns.order);
    if (k < 0)
        return;
    // Limited to 7 so that it can index the eight cameras. Duplicates are accepted here, since
    // swapping two orders passes through a repeated number; CheckCameraOrders refuses them when a
    // run starts.
    m_config.stCamStatus[k].u32CamOrder = std::min(ReadUInt(m_columns.order[size_t(k)]), 7u);
    m_columns.order[size_t(k)]->setText(QString::number(m_config.stCamStatus[k].u32CamOrder));
}

void TbxStitchAutoFineTuningView::OnMaskOffsetHEditingFinished()
{
    const int k = ColumnOf(m_columns.offsetH);
    if (k >= 0)
        m_mask->shape[k].OffsetH = ClampField(m_columns.offsetH[size_t(k)], 0, INT32_MAX);
}

void TbxStitchAutoFineTuningView::OnMaskOffsetVEditingFinished()
{
    const int k = ColumnOf(m_columns.offsetV);
    if (k >= 0)
        m_mask->shape[k].OffsetV = ClampField(m_columns.offsetV[size_t(k)], 0, INT32_MAX);
}

void TbxStitchAutoFineTuningView::OnMaskMajorEditingFinished()
{
    const int k = ColumnOf(m_columns.major);
    if (k < 0)
        return;
    m_mask->shape[k].HalfMajorAxis = std::min(ReadUInt(m_columns.major[size_t(k)]), 4096u);
    m_columns.major[size_t(k)]->setText(QString::number(m_mask->shape[k].HalfMajorAxis));
}

void TbxStitchAutoFineTuningView::OnMaskMinorEditingFinished()
{
    const int k = ColumnOf(m_columns.minor);
    if (k < 0)
        return;
    m_mask->shape[k].HalfMinorAxis = std::min(ReadUInt(m_columns.minor[size_t(k)]), 4096u);
    m_columns.minor[size_t(k)]->setText(QString::number(m_mask->shape[k].HalfMinorAxis));
}

void TbxStitchAutoFineTuningView::on_edCameraNum_editingFinished()
{
    avs_stitch_config &s = m_config.stAvsStitchConfig;
    // The columns are switched along with the count, so fields of cameras that take no part cannot
    // be edited.
    s.u32Camera = ClampU(ReadUInt(m_edCameraNum), 2, 8);
    m_edCameraNum->setText(QString::number(s.u32Camera));
    EnableCameraColumns(s.u32Camera, true);
}

void TbxStitchAutoFineTuningView::on_edAnchorCam_editingFinished()
{
    // The highest anchor is one below the camera count: a typed 9 with four cameras is stored and
    // shown as 3.
    m_config.u32AnchorCam = std::min(ReadUInt(m_edAnchorCam), m_config.stAvsStitchConfig.u32Camera - 1);
    m_edAnchorCam->setText(QString::number(m_config.u32AnchorCam));
}

void TbxStitchAutoFineTuningView::on_edDstWidth_editingFinished()
{
    m_config.stAvsStitchConfig.stDstSize.u32Width = unsigned(ClampField(m_edDstWidth, 256, 16384));
}

void TbxStitchAutoFineTuningView::on_edDstHeight_editingFinished()
{
    m_config.stAvsStitchConfig.stDstSize.u32Height = unsigned(ClampField(m_edDstHeight, 256, 8192));
}

void TbxStitchAutoFineTuningView::on_edCenterX_editingFinished()
{
    m_config.stAvsStitchConfig.stCenter.s32X = ClampField(m_edCenterX, -16383, 16383);
}

void TbxStitchAutoFineTuningView::on_edCenterY_editingFinished()
{
    m_config.stAvsStitchConfig.stCenter.s32Y = ClampField(m_edCenterY, -16383, 16383);
}

void TbxStitchAutoFineTuningView::on_edFovX_editingFinished()
{
    m_config.stAvsStitchConfig.stFOV.u32FOVX = unsigned(ClampField(m_edFovX, 1000, 36000));
}

void TbxStitchAutoFineTuningView::on_edFovY_editingFinished()
{
    m_config.stAvsStitchConfig.stFOV.u32FOVY = unsigned(ClampField(m_edFovY, 1000, 18000));
}

void TbxStitchAutoFineTuningView::on_edOriYaw_editingFinished()
{
    m_config.stAvsStitchConfig.stORIRotation.s32Yaw = ClampField(m_edOriYaw, -kMaxAngle, kMaxAngle);
}

void TbxStitchAutoFineTuningView::on_edOriPitch_editingFinished()
{
    m_config.stAvsStitchConfig.stORIRotation.s32Pitch = ClampField(m_edOriPitch, -kMaxAngle, kMaxAngle);
}

void TbxStitchAutoFineTuningView::on_edOriRoll_editingFinished()
{
    m_config.stAvsStitchConfig.stORIRotation.s32Roll = ClampField(m_edOriRoll, -kMaxAngle, kMaxAngle);
}

void TbxStitchAutoFineTuningView::on_edYaw_editingFinished()
{
    m_config.stAvsStitchConfig.stRotation.s32Yaw = ClampField(m_edYaw, -kMaxAngle, kMaxAngle);
}

void TbxStitchAutoFineTuningView::on_edPitch_editingFinished()
{
    m_config.stAvsStitchConfig.stRotation.s32Pitch = ClampField(m_edPitch, -kMaxAngle, kMaxAngle);
}

void TbxStitchAutoFineTuningView::on_edRoll_editingFinished()
{
    m_config.stAvsStitchConfig.stRotation.s32Roll = ClampField(m_edRoll, -kMaxAngle, kMaxAngle);
}

void TbxStitchAutoFineTuningView::on_cbPrjMode_currentIndexChanged(int index)
{
    m_config.stAvsStitchConfig.enPrjMode = decltype(m_config.stAvsStitchConfig.enPrjMode)(index);
}

void TbxStitchAutoFineTuningView::on_cbLutAccuracy_currentIndexChanged(int index) { m_config.stLutInput.lut_accuracy = index; }

void TbxStitchAutoFineTuningView::on_edStitchDistance_editingFinished()
{
    double typed = 0;
    // Text that ReadDecimal turns down leaves the stored distance alone, and the field goes back
    // to showing it.
    if (!ReadDecimal(m_edStitchDistance, 0.5, 10000.0, typed)) {
        m_edStitchDistance->setText(QString::number(double(m_config.stLutInput.stitch_distance), 'g', 6));
        return;
    }
    const float value = float(std::clamp(typed, 0.5, 10000.0));
    m_config.stLutInput.stitch_distance = value;
    m_edStitchDistance->setText(QString::number(double(value), 'g', 6));
}

void TbxStitchAutoFineTuningView::on_edMaxOffset_editingFinished()
{
    m_config.u32MaxOffset = ReadUInt(m_edMaxOffset);
    m_edMaxOffset->setText(QString::number(m_config.u32MaxOffset));
}

void TbxStitchAutoFineTuningView::on_edScaleRatio_editingFinished()
{
    double value = 0;
    if (!ReadDecimal(m_edScaleRatio, 0.1, 1.0, value)) {
        m_edScaleRatio->setText(QString::number(m_config.dScaleRatio, 'f', 2));
        return;
    }
    // An input below 0.1 is stored as the float 0.1 widened to double, which ClampConfig also uses
    // as its lower limit. With two decimals the field shows 0.10 in either case.
    if (value > 1.0)
        value = 1.0;
    else if (value < 0.1)
        value = double(0.1f);
    m_config.dScaleRatio = value;
    m_edScaleRatio->setText(QString::number(value, 'f', 2));
}

// ---- messages ----

void TbxStitchAutoFineTuningView::ShowError(const QString &text)
{
    m_lastError = text;
    ErrorBox(this, text);
}

void TbxStitchAutoFineTuningView::ShowWarning(const QString &text)
{
    // No box is opened for a window that has already been closed.
    if (!TbxWindowWork::IsWindowClosed(this))
        TbxMessageBox::Warning(QStringLiteral("Waring"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

// ---- Read Parameters ----

void TbxStitchAutoFineTuningView::on_btnReadParam_clicked()
{
    // The values below come from the register items held in memory, so the groups have to be read
    // from the board first. If that fails, nothing in the configuration changes.
    if (!ReadParameterGroups())
        return;
    avs_stitch_config &s = m_config.stAvsStitchConfig;
    s.u32Camera = unsigned(ReadParameterValue(QStringLiteral("avsp_camera_num")));
    s.enPrjMode = decltype(s.enPrjMode)(ReadParameterValue(QStringLiteral("avsp_prjmode")));
    s.stFOV.u32FOVX = unsigned(ReadParameterValue(QStringLiteral("avsp_povx")));
    s.stFOV.u32FOVY = unsigned(ReadParameterValue(QStringLiteral("avsp_povy")));
    s.stCenter.s32X = ReadParameterValue(QStringLiteral("avsp_centerx"));
    s.stCenter.s32Y = ReadParameterValue(QStringLiteral("avsp_centery"));
    s.stORIRotation.s32Yaw = ReadParameterValue(QStringLiteral("avsp_ori_yaw"));
    s.stORIRotation.s32Pitch = ReadParameterValue(QStringLiteral("avsp_ori_pitch"));
    s.stORIRotation.s32Roll = ReadParameterValue(QStringLiteral("avsp_ori_roll"));
    s.stRotation.s32Yaw = ReadParameterValue(QStringLiteral("avsp_yaw"));
    s.stRotation.s32Pitch = ReadParameterValue(QStringLiteral("avsp_pitch"));
    s.stRotation.s32Roll = ReadParameterValue(QStringLiteral("avsp_roll"));
    m_config.stLutInput.lut_accuracy = ReadParameterValue(QStringLiteral("avsp_lut_accuracy"));
    // A parameter that cannot be found is delivered as 0 and is raised to its lower limit here: a
    // camera count of 0 becomes 2 and a field of view of 0 becomes 1000. The form is filled only
    // afterwards, so it shows what a run would use.
    ClampConfig();
    UpdateControls();
}

bool TbxStitchAutoFineTuningView::ReadParameterGroups()
{
    TbxRegPage *page = ParameterPage();
    if (!page || page->GetParameters().empty())
        return false;
    // without the link no read is queued and the items hold older values
    if (Communicator::GetInstance()->GetState() != Communicator::STATE_CONNECTED) {
        ShowError(kNotReady);
        return false;
    }
    std::vector<TbxRegGroup *> groups;
    // The page maps each parameter name to a "page.group.item" path. Only whole groups can be read
    // here, so the item part is not needed until ReadParameterValue. One malformed path or unknown
    // group ends the reading without a message.
    for (const auto &parameter : page->GetParameters()) {
        QString pageId, groupId, item;
        if (!SplitItemPath(parameter.second, pageId, groupId, item))
            return false;
        TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(pageId, groupId);
        if (!group)
            return false;
        // Several parameters may lie in the same group; the group is then read once and also
        // waited for once.
        if (std::find(groups.begin(), groups.end(), group) != groups.end())
            continue;
        groups.push_back(group);
        group->ReadGroup(true);
        group->NotifyChange();
    }
    return WaitForGroupReads(groups);
}

// The reads are queued: the event loop keeps running until each has ended or the deadline passes.
bool TbxStitchAutoFineTuningView::WaitForGroupReads(const std::vector<TbxRegGroup *> &groups)
{
    CommProxy *proxy = CommProxy::getInstance();
    const auto pending = [&] {
        return std::any_of(groups.begin(), groups.end(),
                           [&](TbxRegGroup *g) { return proxy->GetLastResult(*g) == CommProxy::TRANSFER_PENDING; });
    };
    QElapsedTimer timer;
    timer.start();
    // Each round handles events for at most 20 ms and then looks at the clock again, so the wait
    // ends soon after the deadline. User input is handled too, so other slots of the page can run
    // before this returns.
    while (pending() && timer.elapsed() < m_readTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The loop also ends when a read has finished without success. So it is not enough that
    // nothing is pending: each group has to report TRANSFER_DONE.
    const bool done = std::all_of(groups.begin(), groups.end(),
                                  [&](TbxRegGroup *g) { return proxy->GetLastResult(*g) == CommProxy::TRANSFER_DONE; });
    if (!done) {
        LogLine(ORB_LOG_ERROR, QStringLiteral("Auto fine tuning: the stitch parameters were not read within %1 ms").arg(m_readTimeoutMs));
        ShowError(QStringLiteral("Failed to read the stitch parameters from the board."));
        return false;
    }
    // the change notifications of the reads reach the register views first
    QCoreApplication::processEvents();
    return true;
}

// Takes the value from the register item as last read. A missing page, path or item gives 0, which
// the caller cannot tell from a real 0.
int TbxStitchAutoFineTuningView::ReadParameterValue(const QString &name)
{
    TbxRegPage *page = ParameterPage();
    if (!page)
        return 0;
    QString pageId, groupId, itemName;
    if (!SplitItemPath(page->QueryParameter(name), pageId, groupId, itemName))
        return 0;
    TbxRegItem *item = TbxDebugManager::getInstance()->QueryItem(pageId, groupId, itemName);
    if (!item)
        return 0;
    // Rounds to the nearest whole number with halves going up: 2.5 gives 3, and -2.5 gives -2.
    return TbxWholeNumber::Trunc(std::floor(item->GetValue(0) + 0.5));
}

// ---- capture ----

void TbxStitchAutoFineTuningView::on_btnCaptureOnLine_clicked()
{
    // Goes in behind the four bytes set in SetupRequests, so the request carries the source
    // numbers as they are at the click.
    m_captureRequest->SetParameter(4, &m_captureParams, sizeof m_captureParams);
    Communicator *communicator = Communicator::GetInstance();
    if (communicator->GetState() != Communicator::STATE_CONNECTED) {
        ShowError(kNotReady);
        return;
    }
    if (m_captureRequest->GetState() != CommRequest::STATE_IDLE)
        return;
    // The packages of the last capture have to go first, because StoreCapturedImages walks through
    // all packages the request holds. This is done only while the request is idle.
    m_captureRequest->RemoveAllPackages();
    if (!communicator->AddRequest(m_captureRequest.get()))
        LogLine(ORB_LOG_ERROR, QStringLiteral("Auto fine tuning: the capture was not queued: %1").arg(communicator->GetLaseErrorMessage()));
}

// Both requests report here on each change of state; only the change to idle means that a transfer
// has ended. m_applying lets an idle report of the apply request count only while an apply started
// by this page is open.
void TbxStitchAutoFineTuningView::OnCommunicationEnd()
{
    auto *request = qobject_cast<CommRequest *>(sender());
    if (!request || request->GetState() != CommRequest::STATE_IDLE)
        return;
    if (request == m_captureRequest.get())
        EndCapture();
    else if (request == m_applyRequest.get() && m_applying)
        EndApply();
}

void TbxStitchAutoFineTuningView::EndCapture()
{
    // A run reads the images, the source size and the mask axes: a capture's end must not change
    // them meanwhile (runs are refused while a capture is queued; this covers one started later).
    if (m_running)
        return;
    switch (m_captureRequest->GetLastResult()) {
    case CommRequest::RESULT_SUCCESS:
        // Labels and source size are refreshed only when the images were stored completely.
        // Refused packages have already shown or left their outcome in StoreCapturedImages.
        if (StoreCapturedImages(TbxStitch::TempFolder())) {
            UpdateCameraLabels();
            UpdateSourceSize();
        }
        break;
    case CommRequest::RESULT_FAILED:
        ShowError(QStringLiteral("Failed to capture image!"));
        EnableControls(true);
        break;
    default:
        EnableControls(true);
        break;
    }
}

bool TbxStitchAutoFineTuningView::StoreCapturedImages(const QString &folder)
{
    // The table belongs to one capture. It is rebuilt from the packages below and later tells
    // BuildApplyPayload which LUT goes with which camera.
    m_seqTable.clear();
    RemoveCapturedImages(folder);
    const unsigned count = m_captureRequest->GetRecvPackageCount();
    // the head names the seqs of eight packages; later packages have none
    for (unsigned i = 0; i < count && i < unsigned(kColumns); ++i) {
        OrbBuffer<unsigned char> *package = m_captureRequest->GetRecvPackage(i);
        if (!package || !package->data || package->count < 48)
            continue;
        // A package starts with twelve 32-bit words, 48 bytes, and the JPEG data follows. The copy
        // avoids reading words through a byte pointer that may not be aligned for them.
        quint32 head[12];
        std::memcpy(head, package->data, sizeof head);
        if (head[3] == 0)
            continue;
        // Words 4 to 11 hold the source numbers, one for each package position, so i may not
        // exceed 7. The number is then used as an array index and is checked for that reason
        // before anything is stored under it.
        const quint32 seq = head[4 + i];
        if (seq > 7) {
            ShowError(QStringLiteral("Invalid source seq configuration, please check it."));
            return false;
        }
        // If package 1 has 3 in word 5, the table gets 1 -> 3, the file becomes aft_camera_3.jpg
        // and the image goes into camera 3. The later apply then sends LUT 3 for camera 1.
        m_seqTable[int(i)] = int(seq);
        const QString path = QStringLiteral("%1%2%3.jpg").arg(folder, kCameraPrefix).arg(seq);
        const QByteArray jpeg(reinterpret_cast<const char *>(package->data) + 48, int(package->count - 48));
        if (!TbxAtomicWriter::Write(path, jpeg))
            return false;
        StitchPreviewCamera &camera = m_cameras[seq];
        camera.SetIndex(int(seq));
        if (camera.LoadImage(QFile::decodeName(QFile::encodeName(path))))
            ShowCamera(int(seq), m_columns.rotate[seq]->currentIndex());
        if (i == 0) {
            const unsigned width = unsigned(std::max(m_cameras[0].GetWidth(), 0));
            const unsigned height = unsigned(std::max(m_cameras[0].GetHeight(), 0));
            m_config.stAvsStitchConfig.stSrcSize.u32Width = width;
            m_config.stAvsStitchConfig.stSrcSize.u32Height = height;
            SetMaskAxes(width, height, kColumns);
        }
    }
    if (count > unsigned(kColumns))
        LogLine(ORB_LOG_WARNING, QStringLiteral("Auto fine tuning: %1 packages past the eighth ignored").arg(count - kColumns));
    for (QLabel *label : m_columns.label)
        label->update();
    return true;
}

// Removes all eight possible files, so that a source absent from the new capture does not leave
// its old image behind. Files that do not exist are passed over. The path parts are joined
// directly, so folder has to end with a separator.
void TbxStitchAutoFineTuningView::RemoveCapturedImages(const QString &folder)
{
    for (int k = 0; k < kColumns; ++k)
        QFile::remove(QStringLiteral("%1%2%3.jpg").arg(folder, kCameraPrefix).arg(k));
}

// The largest mask centred on the image: half the width and half the height, rounded down. 1920 x
// 1081 gives 960 and 540.
void TbxStitchAutoFineTuningView::SetMaskAxes(unsigned width, unsigned height, int columns)
{
    for (int k = 0; k < columns && k < kColumns; ++k) {
        m_mask->shape[k].HalfMajorAxis = width / 2;
        m_mask->shape[k].HalfMinorAxis = height / 2;
    }
}

// Camera 0 sets the source size for all cameras. After a capture this has to wait until all
// packages are stored, because camera 0 is filled by the package with source number 0, which need
// not be the first one.
void TbxStitchAutoFineTuningView::UpdateSourceSize()
{
    // The lower limit of 0 comes before the cast, since a negative width would turn into a huge
    // unsigned number.
    const unsigned width = unsigned(std::max(m_cameras[0].GetWidth(), 0));
    const unsigned height = unsigned(std::max(m_cameras[0].GetHeight(), 0));
    avs_stitch_config &s = m_config.stAvsStitchConfig;
    s.stSrcSize.u32Width = width;
    s.stSrcSize.u32Height = height;
    const int columns = int(std::min<unsigned>(s.u32Camera, kColumns));
    SetMaskAxes(width, height, columns);
    for (int k = 0; k < columns; ++k) {
        m_columns.major[size_t(k)]->setText(QString::number(width / 2));
        m_columns.minor[size_t(k)]->setText(QString::number(height / 2));
    }
    m_edSrcWidth->setText(QString::number(width));
    m_edSrcHeight->setText(QString::number(height));
}

// ---- images and calibration from files ----

void TbxStitchAutoFineTuningView::on_btnLoadImageOffline_clicked()
{
    const std::vector<QString> files = ChooseFiles(TbxStitch::kImageSuffixes, TbxStitch::kImageFilter, kColumns);
    if (files.empty())
        return;
    int count = 0;
    if (!LoadImageFiles(files, count))
        return;
    // Set before UpdateSourceSize, which refreshes the mask fields only for as many columns as
    // there are cameras.
    m_config.stAvsStitchConfig.u32Camera = unsigned(count);
    UpdateSourceSize();
    UpdateControls();
}

// File i goes into camera i, in the order of the list, and files past the eighth are ignored. At
// the first failure it stops with a message; the images loaded up to then stay in their cameras,
// but the caller leaves the camera count as it was.
bool TbxStitchAutoFineTuningView::LoadImageFiles(const std::vector<QString> &paths, int &count)
{
    for (size_t i = 0; i < paths.size() && i < size_t(kColumns); ++i) {
        StitchPreviewCamera &camera = m_cameras[i];
        camera.SetIndex(int(i));
        if (!camera.LoadImage(paths[i])) {
            ShowError(QStringLiteral("Failed to load %1th image file!").arg(i));
            return false;
        }
        if (i == 0) {
            const unsigned width = unsigned(camera.GetWidth()), height = unsigned(camera.GetHeight());
            m_config.stAvsStitchConfig.stSrcSize.u32Width = width;
            m_config.stAvsStitchConfig.stSrcSize.u32Height = height;
            SetMaskAxes(width, height, kColumns);
            // GetFormat counts from 1 and the list from 0: format 2 selects entry 1, "JPG". If no
            // entry is selected the list gives -1, and 0 is stored instead.
            m_cbImageType->setCurrentIndex(camera.GetFormat() - 1);
            m_config.enImageFormat = unsigned(std::max(m_cbImageType->currentIndex(), 0));
        }
        ShowCamera(int(i), m_columns.rotate[i]->currentIndex());
        ++count;
    }
    return true;
}

void TbxStitchAutoFineTuningView::on_btnOpenCalibData_clicked()
{
    const QString path = ChooseFile(QStringLiteral(".cal"), QStringLiteral("CALIB data Files(*.cal)|*.cal"));
    if (!path.isEmpty() && !LoadCalibData(path))
        ErrorBox(this, m_lastError);
}

// Loads the text into a buffer that the library reads as a C string. All checks work on a separate
// copy, so a refused file leaves the previous calibration and the path shown in the form as they
// were. Failures only set m_lastError; the caller shows it.
bool TbxStitchAutoFineTuningView::LoadCalibData(const QString &path)
{
    QFile file(path);
    QString reason;
    if (TbxBoundedRead::Open(file, TbxBoundedRead::TEXT_FILE_BYTES, QIODevice::ReadOnly, &reason)
        != TbxBoundedRead::READ) {
        m_lastError = TbxBoundedRead::Explain(QStringLiteral("Open(%1) Failed!").arg(path), path, reason);
        return false;
    }
    const qint64 size = file.size();
    if (size == 0) {
        m_lastError = QStringLiteral("File(%1) is empty!").arg(path);
        return false;
    }
    // the text and its terminating zero fill at most the buffer
    if (size >= kCalibTextBytes) {
        m_lastError = QStringLiteral("File(%1) is too large: a calibration file holds less than %2 bytes!").arg(path).arg(kCalibTextBytes);
        return false;
    }
    // Asks for as many bytes as the buffer has. The size check above used the size at that moment,
    // and the file may have grown since; a read that fills the whole amount leaves no room for the
    // terminating zero and is refused below.
    QByteArray bytes = file.read(kCalibTextBytes);
    if (bytes.isEmpty()) {
        m_lastError = QStringLiteral("Read File(%1) to buff is failed!").arg(path);
        return false;
    }
    if (bytes.size() >= kCalibTextBytes) {
        m_lastError = QStringLiteral("File(%1) is too large: a calibration file holds less than %2 bytes!").arg(path).arg(kCalibTextBytes);
        return false;
    }
    // A byte-order mark is no part of the first camera line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString fault = StitchCalibText::Fault(bytes, path, kColumns);
    if (!fault.isEmpty()) {
        m_lastError = fault;
        return false;
    }
    if (!m_calibText) {
        // Allocated on the first load and then reused, so the pointer given to m_config stays
        // valid across later loads.
        m_calibText.reset(new (std::nothrow) char[kCalibTextBytes]);
        if (!m_calibText) {
            m_lastError = QStringLiteral("malloc (%1)sizes is failed!").arg(kCalibTextBytes);
            return false;
        }
        m_config.stLutInput.file_input_vir_addr = m_calibText.get();
    }
    // Clearing the whole buffer provides the terminating zero and removes the rest of a longer
    // text loaded before.
    std::memset(m_calibText.get(), 0, kCalibTextBytes);
    std::memcpy(m_calibText.get(), bytes.constData(), size_t(bytes.size()));
    m_edFilePathofCalib->setText(path);
    return true;
}

// ---- the run ----

bool TbxStitchAutoFineTuningView::CheckCameraOrders() const
{
    // Looks only at the cameras in use. Sorting puts equal numbers side by side: orders 2, 0, 1, 2
    // become 0, 1, 2, 2 and are refused, while 3, 1, 0, 2 pass.
    std::vector<unsigned> orders;
    for (unsigned k = 0; k < m_config.stAvsStitchConfig.u32Camera && k < unsigned(kColumns); ++k)
        orders.push_back(m_config.stCamStatus[k].u32CamOrder);
    std::sort(orders.begin(), orders.end());
    return std::adjacent_find(orders.begin(), orders.end()) == orders.end();
}

// Compares the calibration text with the configuration: each width and height found has to equal
// the source size, and there has to be one width for each camera. It runs at the start of a run
// because images and camera count may have changed since the file was loaded.
bool TbxStitchAutoFineTuningView::CheckCalibData() const
{
    if (!m_calibText)
        return false;
    const QString text = QString::fromUtf8(m_calibText.get());
    std::vector<unsigned> widths, heights;
    const unsigned width = m_config.stAvsStitchConfig.stSrcSize.u32Width;
    const unsigned height = m_config.stAvsStitchConfig.stSrcSize.u32Height;
    for (QString line : text.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        // With Windows line ends the last word of a line would keep the carriage return, and its
        // number could not be read cleanly.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        for (const QString &word : line.split(QLatin1Char(' '), Qt::KeepEmptyParts)) {
            // A size that is no number matches no frame size: the data does not fit.
            qint64 size = 0;
            QString unused;
            // The number is what remains after the six characters of "Width:", so "Width:3840"
            // gives 3840. For text that is no number the complement of the expected width is
            // entered, which can never equal it, so the comparison below fails.
            if (word.contains(QLatin1String("Width:")))
                widths.push_back(TbxFiniteNumber::ReadWholeIn(word.right(word.size() - 6), 0, 0xFFFFFFFFLL, {}, size, unused)
                                     ? unsigned(size)
                                     : ~width);
            if (word.contains(QLatin1String("Height:")))
                heights.push_back(TbxFiniteNumber::ReadWholeIn(word.right(word.size() - 7), 0, 0xFFFFFFFFLL, {}, size, unused)
                                      ? unsigned(size)
                                      : ~height);
        }
        // Checked after each line, so a width and its height have to stand on the same line.
        if (widths.size() != heights.size())
            return false;
        if (std::any_of(widths.begin(), widths.end(), [&](unsigned w) { return w != width; }) ||
            std::any_of(heights.begin(), heights.end(), [&](unsigned h) { return h != height; }))
            return false;
    }
    // For four cameras the text has to hold four widths; the heights are as many, as checked for
    // each line.
    return widths.size() == m_config.stAvsStitchConfig.u32Camera;
}

// The library gets the path of the captured images without number and suffix. It is built once and
// kept, since the folder and the name do not change with the form's settings.
bool TbxStitchAutoFineTuningView::PrepareFilePrefix()
{
    if (m_filePrefix)
        return true;
    m_filePrefix.reset(new (std::nothrow) char[kPrefixBytes]);
    if (!m_filePrefix)
        return false;
    std::memset(m_filePrefix.get(), 0, kPrefixBytes);
    m_config.pcFilePrefix = m_filePrefix.get();
    const QByteArray prefix = QFile::encodeName(TbxStitch::TempFolder() + kCameraPrefix);
    // One byte is kept for the terminating zero, which the clearing above has already set: 255
    // bytes fit, 256 do not.
    if (prefix.size() > kPrefixBytes - 1)
        return false;
    std::memcpy(m_filePrefix.get(), prefix.constData(), size_t(prefix.size()));
    return true;
}

// Makes memory for the cameras in use only. LUT buffers have a fixed size and are kept from run to
// run; masks depend on the source size and are made anew each time.
bool TbxStitchAutoFineTuningView::PrepareRunBuffers()
{
    const unsigned cameras = std::min<unsigned>(m_config.stAvsStitchConfig.u32Camera, kColumns);
    // The first factor is widened so that the product is computed as size_t. For 3840 x 2160 it is
    // 8294400 samples, and at two bytes each a mask takes 16588800 bytes.
    const size_t samples = size_t(m_config.stAvsStitchConfig.stSrcSize.u32Width) * m_config.stAvsStitchConfig.stSrcSize.u32Height;
    for (unsigned k = 0; k < cameras; ++k) {
        if (!m_luts[k]) {
            m_luts[k].reset(new (std::nothrow) unsigned char[kLutBytes]());
            if (!m_luts[k])
                return false;
            m_output.lut_vir_addr[k] = m_luts[k].get();
        }
        // Cleared first, because the reset below frees the old mask. Should the new allocation
        // fail, the library's structure holds null and not the address of freed memory.
        m_mask->mask_vir_addr[k] = nullptr;
        m_maskBuffers[k].reset(new (std::nothrow) uint16_t[samples]());
        if (!m_maskBuffers[k])
            return false;
        m_mask->mask_vir_addr[k] = m_maskBuffers[k].get();
    }
    return true;
}

// The checks come first and the state changes last, so a refused start leaves the page usable and
// the busy count untouched.
void TbxStitchAutoFineTuningView::on_btnAutoFineTuning_clicked()
{
    if (m_running)
        return;
    if (!m_calibText) {
        ShowWarning(QStringLiteral("Please Open a calib file first."));
        return;
    }
    // The end of a capture replaces images, source size and mask axes, which the checks below and
    // the run depend on.
    if (m_captureRequest->GetState() != CommRequest::STATE_IDLE) {
        ShowWarning(QStringLiteral("The capture of the camera images has not finished yet."));
        return;
    }
    if (!CheckCameraOrders()) {
        ShowWarning(QStringLiteral("Failed to tune, because the number of image's order can not be repeated."));
        return;
    }
    if (!CheckCalibData()) {
        ShowWarning(QStringLiteral("The imported image Resolution does not match the cal file or camera num is not match the .cal file Route num"));
        return;
    }
    if (!PrepareRunBuffers()) {
        LogLine(ORB_LOG_ERROR, QStringLiteral("Auto fine tuning: the LUT or mask buffers cannot be allocated"));
        return;
    }
    if (!PrepareFilePrefix()) {
        ShowWarning(QStringLiteral("FilePreFix is malloc filed or memset_s filed!"));
        return;
    }
    // the library writes its LUT and debug files into ./tmp/
    QDir().mkpath(QStringLiteral("tmp"));
    // Raised once for each run and taken back either in OnAFTEnd or, if the page goes first, in
    // the destructor. m_running decides which of the two does it, so it has to be set together
    // with this call.
    TbxStitchToolsManager::GetInstance()->IncreaseBusy();
    m_running = true;
    // The run writes into the LUT buffers of the last result, so that result can no longer be
    // applied from here on.
    m_tuned = false;
    EnableControls(false);
    StartFineTuning();
}

namespace {

unsigned FineTuningWorker(avs_auto_fine_tuning_cfg *config, avs_auto_fine_tuning_output *output,
                          TbxStitchAutoFineTuningView *page)
{
    const int result = rad_uvu_auto_fine_tuning(config, output);
    // Emitted from the pool thread, so only the result code crosses over; widgets are touched in
    // OnAFTEnd, back in the page's thread.
    emit page->MessageAft(result);
    return 0;
}

} // namespace

void TbxStitchAutoFineTuningView::StartFineTuning()
{
    avs_auto_fine_tuning_cfg *config = &m_config;
    avs_auto_fine_tuning_output *output = &m_output;
    // The task holds plain pointers into this page, so the page must outlive it. The future is
    // kept for that purpose: the destructor waits on it.
    m_worker = TbxStitchTasks::GetInstance()->Run([config, output, this] { FineTuningWorker(config, output, this); });
}

// Ends the run in the page's thread. The test of m_running makes sure the busy count is taken back
// once for each run.
void TbxStitchAutoFineTuningView::OnAFTEnd(int result)
{
    if (!m_running)
        return;
    m_running = false;
    TbxStitchToolsManager::GetInstance()->DecreaseBusy();
    // Has to be set before EnableControls, which reads it to decide about the apply button.
    m_tuned = result == 0;
    EnableControls(true);
    UpdateControls();
    m_lastError = QStringLiteral("Auto fine tuning error, error code: %1.").arg(result);
    // Codes 1 to 16 have a line in the table. For other codes no box opens; the text with the
    // number is kept in m_lastError, and the apply button stays disabled unless the code is 0.
    if (result >= 1 && result <= 16)
        ErrorBox(this, m_lastError + QLatin1String(kResultLines[result - 1]));
}

// ---- apply ----

bool TbxStitchAutoFineTuningView::BuildApplyPayload(std::vector<unsigned char> &payload) const
{
    const unsigned cameras = m_config.stAvsStitchConfig.u32Camera;
    std::vector<StitchLutPayload::Lut> luts;
    for (unsigned k = 0; k < cameras && k < unsigned(kColumns); ++k) {
        // the LUT of the slot the capture recorded for camera k, else camera k's own
        const auto seq = m_seqTable.find(int(k));
        // After a capture that recorded 1 -> 3, camera 1 is sent with the LUT from slot 3. For
        // images loaded from files without a capture the table is empty, and camera k takes slot
        // k. A slot without a LUT, such as one above the camera count of the run, makes the build
        // fail.
        const size_t slot = seq == m_seqTable.end() ? k : size_t(seq->second);
        if (!m_luts[slot])
            return false;
        luts.push_back({k, m_luts[slot].get(), kLutBytes});
    }
    const std::uint16_t count = std::uint16_t(cameras);
    payload = StitchLutPayload::Build(m_config.stLutInput.lut_accuracy, {count, count, 0}, luts);
    return true;
}

void TbxStitchAutoFineTuningView::on_btnApplayToDevice_clicked()
{
    if (Communicator::GetInstance()->GetState() != Communicator::STATE_CONNECTED) {
        ShowError(kNotReady);
        return;
    }
    // Only the LUTs of a successful run are sent, and the same request cannot be queued again
    // before it is idle.
    if (!m_tuned || m_applyRequest->GetState() != CommRequest::STATE_IDLE)
        return;
    // Disabled from here until EndApply. Each path that leaves before the request is queued
    // therefore has to enable the controls itself.
    EnableControls(false);
    std::vector<unsigned char> payload;
    bool built = false;
    try {
        // The payload holds the LUTs of all cameras in one block, so running out of memory is
        // handled here and ends in a message.
        built = BuildApplyPayload(payload);
    } catch (const std::bad_alloc &) {
        ShowError(QStringLiteral("Memory overflow."));
        EnableControls(true);
        return;
    }
    QString error;
    if (!built) {
        EnableControls(true);
        return;
    }
    if (!StitchLutPayload::Queue(*m_applyRequest, payload, error)) {
        ShowError(error);
        EnableControls(true);
        return;
    }
    // Set only once the request is queued, so that OnCommunicationEnd takes its next idle report
    // as the end of this apply.
    m_applying = true;
}

void TbxStitchAutoFineTuningView::EndApply()
{
    // Cleared before a box opens, so a further idle report of the same request is not handled as a
    // second end.
    m_applying = false;
    switch (m_applyRequest->GetLastResult()) {
    case CommRequest::RESULT_SUCCESS:
        InfoBox(this, QStringLiteral("Apply to board successfully!"));
        break;
    case CommRequest::RESULT_FAILED:
        ShowError(QStringLiteral("Failed to apply to board!"));
        break;
    // Any other result, neither success nor failure, ends without a message; the controls are
    // enabled again below in each case.
    default:
        break;
    }
    EnableControls(true);
}
