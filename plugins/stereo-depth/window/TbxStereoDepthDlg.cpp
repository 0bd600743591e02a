/*
 * Runs the depth map window: it builds the form in code, requests frames from the manager on a
 * timer or loads them from a saved set, and draws them. Both sources leave their frames in
 * numbered slots of TbxDepthMapManager: 0 and 1 hold the pair before correction, 2 and 3 the pair
 * after it, 4 disparity, 5 confidence and 6 depth, the last two used for CHIP14 only.
 * RefreshAllFrames then reads the sizes from the heads, turns the slots into images and shows
 * them. The edit fields feed m_param, which steers the colouring, so a changed value shows at the
 * next refresh.
 */
#include "window/TbxStereoDepthDlg.h"

#include "dataset/DpuDataSetStore.h"
#include "frames/TbxYuvFrameHelper.h"
#include "manager/TbxDepthMapManager.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/PathManager.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "widgets/ImageViewer.h"

#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <limits>
#include <cstring>
#include <vector>

namespace TbxStereoDepth {

namespace {

const char CHIP14[] = "CHIP14";
constexpr int VIEWER_LIMIT = 1000;

// The form keeps the application font; the mouse read-out stands out in bold.
QFont BoldFont()
{
    QFont font;
    font.setBold(true);
    return font;
}

// Sets the object name and hands the widget back, so creation, naming and assignment fit in one
// expression. The default QSize() is invalid (-1 by -1), which leaves the widget's size free; any
// valid size fixes it.
template <typename T>
T *Named(T *widget, const char *name, QSize fixed = QSize())
{
    widget->setObjectName(QLatin1String(name));
    if (fixed.isValid())
        widget->setFixedSize(fixed);
    return widget;
}

QLabel *Label(QWidget *parent, const char *name, const QString &text, QSize fixed = QSize())
{
    return Named(new QLabel(text, parent), name, fixed);
}

// A label of height 30 that stretches.
QLabel *Filler(QWidget *parent, const char *name, const QString &text = QString())
{
    QLabel *label = Label(parent, name, text);
    label->setMinimumSize(0, 30);
    label->setMaximumSize(16777215, 30);
    return label;
}

ImageViewer *Viewer(QWidget *parent, const char *name)
{
    auto *viewer = new ImageViewer(parent);
    viewer->setObjectName(QLatin1String(name));
    viewer->setFixedSize(400, 200);
    viewer->setText(QString());
    return viewer;
}

// Frames above 1000 pixels either way are shown at two thirds.
QSize ViewerSize(qint32 width, qint32 height)
{
    // One side over the limit shrinks both, which keeps the proportions: 1280 by 720 becomes 853
    // by 480, with fractions cut off. A 1000 by 1000 frame is not over the limit and keeps its
    // size.
    if (width > VIEWER_LIMIT || height > VIEWER_LIMIT)
        return QSize(int(width / 1.5), int(height / 1.5));
    return QSize(width, height);
}

// Sizes come from unsigned head fields cast to qint32, so a huge value can arrive negative. It is
// held at 0 here because Qt does not accept negative widget sizes.
void FixViewerSize(ImageViewer *viewer, QSize size)
{
    viewer->setFixedSize(std::max(0, size.width()), std::max(0, size.height()));
}

// Joins the two parts without adding a separator, so the folder from PathManager has to end in
// one.
QString TmpFile(const char *name) { return PathManager::GetInstance()->GetTmpPath() + QLatin1String(name); }

} // namespace

// The order matters. The later steps use the widgets BuildForm creates, InitControls hides those
// the chip does not need, and KeepPreviewsInView measures the pages last, when it is settled what
// is visible.
TbxStereoDepthDlg::TbxStereoDepthDlg(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    InitViewers();
    InitConnections();
    InitControls();
    KeepPreviewsInView();
}

TbxStereoDepthDlg::~TbxStereoDepthDlg() = default;

// Creates the widgets with fixed object names, which KeepPreviewsInView uses to find its scroll
// areas. An outer scroll area holds the whole page, and an inner one holds the images beside the
// column of controls. No signal is connected yet, so filling the fields and lists here starts no
// handler.
void TbxStereoDepthDlg::BuildForm()
{
    setObjectName(QStringLiteral("TbxStereoDepthDlg"));
    resize(1167, 849);
    setWindowTitle(QStringLiteral("Tbx Depth Map Tool"));
    setLayoutDirection(Qt::LeftToRight);

    auto *gridLayout_3 = new QGridLayout(this);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(6);
    gridLayout_3->setContentsMargins(11, 11, 11, 11);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 1147, 829);
    auto *gridLayout_5 = new QGridLayout(contents);
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    gridLayout_5->setSpacing(6);

    auto *scrollArea_2 = new QScrollArea(contents);
    scrollArea_2->setObjectName(QStringLiteral("scrollArea_2"));
    scrollArea_2->setWidgetResizable(true);
    auto *images = new QWidget();
    images->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    images->setGeometry(0, 0, 913, 792);
    auto *gridLayout_4 = new QGridLayout(images);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setSpacing(6);
    auto *gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(6);
    gridLayout_4->addLayout(gridLayout, 0, 0);
    scrollArea_2->setWidget(images);
    gridLayout_5->addWidget(scrollArea_2, 0, 0, 2, 2);

    auto *gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(6);
    gridLayout_5->addLayout(gridLayout_2, 0, 2);
    const QSize row(175, 30);
    chkCapture = Named(new QCheckBox(QStringLiteral("Dump"), contents), "chkCapture", row);
    gridLayout_2->addWidget(chkCapture, 0, 0);
    gridLayout_2->addWidget(Label(contents, "label_10", QStringLiteral("Fps"), row), 1, 0);
    lineEditRefresh = Named(new QLineEdit(QStringLiteral("1"), contents), "lineEditRefresh", row);
    // Only a display: OnCapturedYuv writes the measured rate into it.
    lineEditRefresh->setEnabled(false);
    lineEditRefresh->setReadOnly(true);
    gridLayout_2->addWidget(lineEditRefresh, 1, 1);
    pbtOpen = Named(new QPushButton(QStringLiteral("Open"), contents), "pbtOpen", QSize(175, 40));
    gridLayout_2->addWidget(pbtOpen, 2, 0);
    pbtSave = Named(new QPushButton(QStringLiteral("Save"), contents), "pbtSave", QSize(175, 40));
    gridLayout_2->addWidget(pbtSave, 2, 1);
    // Each row ties a label and an edit to the member that will hold the edit. The loop stores the
    // new widget through that pointer, so a further number field needs one more row here, plus its
    // connection and its starting text.
    const struct {
        const char *label;
        const char *text;
        const char *edit;
        QLineEdit **field;
    } edits[] = {{"labelAlpha", "Alpha", "lineEditAlpha", &lineEditAlpha},
                 {"labelBeta", "Beta", "lineEditBeta", &lineEditBeta},
                 {"labelDispMax", "Disp Max", "lineEditDispMax", &lineEditDispMax},
                 {"labelDispInvalid", "Disp Invalid", "lineEditDispInvalid", &lineEditDispInvalid}};
    // Grid rows 0 to 2 are taken by the dump box, the rate and the two buttons. The four edits
    // fill rows 3 to 6, which leaves row 7 for the fractional bits.
    int line = 3;
    for (const auto &e : edits) {
        gridLayout_2->addWidget(Label(contents, e.label, QLatin1String(e.text), row), line, 0);
        *e.field = Named(new QLineEdit(contents), e.edit, row);
        gridLayout_2->addWidget(*e.field, line, 1);
        ++line;
    }
    gridLayout_2->addWidget(Label(contents, "labelFractionalBits", QStringLiteral("Disp Fractional Bits"), row), line, 0);
    comboBoxDispFractionalBits = Named(new QComboBox(contents), "comboBoxDispFractionalBits", row);
    comboBoxDispFractionalBits->setEditable(false);
    comboBoxDispFractionalBits->addItem(QStringLiteral("6"));
    gridLayout_2->addWidget(comboBoxDispFractionalBits, line, 1);

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    pbtResetLeft = Named(new QPushButton(QStringLiteral("Reset"), images), "pbtResetLeft", QSize(100, 30));
    horizontalLayout->addWidget(pbtResetLeft);
    horizontalLayout->addWidget(Label(images, "label_3", QStringLiteral("Mode:"), QSize(80, 30)));
    comboBoxTransform = Named(new QComboBox(images), "comboBoxTransform", QSize(125, 30));
    horizontalLayout->addWidget(comboBoxTransform);
    checkBoxTransform = Named(new QCheckBox(QStringLiteral("Transform"), images), "checkBoxTransform", QSize(150, 30));
    horizontalLayout->addWidget(checkBoxTransform);
    QLabel *label_8 = Filler(images, "label_8");
    horizontalLayout->addWidget(label_8);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    auto *horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(6);
    pbtResetRight = Named(new QPushButton(QStringLiteral("Reset"), images), "pbtResetRight", QSize(80, 30));
    horizontalLayout_3->addWidget(pbtResetRight);
    labelRight = Label(images, "labelRight", QStringLiteral("CONF:"));
    horizontalLayout_3->addWidget(labelRight);
    gridLayout->addLayout(horizontalLayout_3, 0, 1);

    depthMapLeft = Viewer(images, "depthMapLeft");
    // Without tracking, Qt reports mouse moves only while a button is held, and the read-out under
    // the image would not follow a plain hover.
    depthMapLeft->setMouseTracking(true);
    gridLayout->addWidget(depthMapLeft, 1, 0);
    depthMapRight = Viewer(images, "depthMapRight");
    depthMapRight->setMouseTracking(true);
    gridLayout->addWidget(depthMapRight, 1, 1);

    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(6);
    horizontalLayout_2->addWidget(Label(images, "label_4", QStringLiteral("Mouse:"), QSize(100, 30)));
    labMouse = Label(images, "labMouse", QString(), QSize(300, 30));
    labMouse->setFont(BoldFont());
    horizontalLayout_2->addWidget(labMouse);
    QLabel *label_9 = Filler(images, "label_9");
    horizontalLayout_2->addWidget(label_9);
    gridLayout->addLayout(horizontalLayout_2, 2, 0);

    gridLayout->addWidget(Filler(images, "label_2", QStringLiteral("Original image after correction\uFF1A")), 3, 0);
    afterCorrectionLeft = Viewer(images, "afterCorrectionLeft");
    gridLayout->addWidget(afterCorrectionLeft, 4, 0);
    afterCorrectionRight = Viewer(images, "afterCorrectionRight");
    gridLayout->addWidget(afterCorrectionRight, 4, 1);
    gridLayout->addWidget(Filler(images, "label", QStringLiteral("Original image before correction\uFF1A")), 5, 0);
    originalImageLeft = Viewer(images, "originalImageLeft");
    gridLayout->addWidget(originalImageLeft, 6, 0);
    originalImageRight = Viewer(images, "originalImageRight");
    gridLayout->addWidget(originalImageRight, 6, 1);

    scrollArea->setWidget(contents);
    gridLayout_3->addWidget(scrollArea, 0, 0);
}

// The previews show both their columns where the screen has room: each scroll area, inner one
// first, asks for its page's least width (with the controls the chip shows) beside a vertical
// scroll bar; the page scrolls only down, or sideways once frames larger than the screen show.
void TbxStereoDepthDlg::KeepPreviewsInView()
{
    // The inner area sits in the page of the outer one. Its new minimum width has to be set first,
    // or the outer page would be measured with the old one.
    for (const char *name : {"scrollArea_2", "scrollArea"}) {
        auto *area = findChild<QScrollArea *>(QLatin1String(name));
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        // With a page hint of 900, a frame of 1 and a bar of 16, the area asks for 900 + 2 + 16 =
        // 918 pixels.
        area->setMinimumWidth(area->widget()->minimumSizeHint().width() + 2 * area->frameWidth() + bar);
    }
}

void TbxStereoDepthDlg::InitViewers()
{
    for (ImageViewer *viewer : {depthMapLeft, depthMapRight, afterCorrectionLeft, afterCorrectionRight, originalImageLeft,
                                originalImageRight})
        viewer->SetIsDrawOnImage(false);
    // The index is the manager's slot number, and ShowYuvFrames relies on it: the originals go in
    // 0 and 1, the corrected pair in 2 and 3, left before right.
    m_correctionViewers[0] = originalImageLeft;
    m_correctionViewers[1] = originalImageRight;
    m_correctionViewers[2] = afterCorrectionLeft;
    m_correctionViewers[3] = afterCorrectionRight;
    depthMapLeft->SetScaleMode(ImageViewer::SCALE_MODE_POINTER);
    depthMapRight->SetScaleMode(ImageViewer::SCALE_MODE_POINTER);
}

// Runs before InitControls fills the fields. That is harmless for the edits, since setText does
// not emit editingFinished. The mode list does signal while it is filled, so InitControls blocks
// it.
void TbxStereoDepthDlg::InitConnections()
{
    connect(lineEditAlpha, SIGNAL(editingFinished()), this, SLOT(OnAlphaEditFinished()));
    connect(lineEditBeta, SIGNAL(editingFinished()), this, SLOT(OnBetaEditFinished()));
    connect(lineEditDispMax, SIGNAL(editingFinished()), this, SLOT(OnDispMaxEditFinished()));
    connect(lineEditDispInvalid, SIGNAL(editingFinished()), this, SLOT(OnDispInvalidEditFinished()));
    connect(comboBoxDispFractionalBits, &QComboBox::currentTextChanged, this, &TbxStereoDepthDlg::OnDispFractionalBitsChanged);
    connect(depthMapLeft, &ImageViewer::MsgImgViewMove, this, &TbxStereoDepthDlg::OnImageMapLeftMouseMove);
    connect(checkBoxTransform, SIGNAL(stateChanged(int)), this, SLOT(OnTransformImageDisplay(int)));
    connect(comboBoxTransform, SIGNAL(currentIndexChanged(int)), this, SLOT(OnTransformImageDisplay(int)));
    connect(pbtOpen, SIGNAL(clicked()), this, SLOT(OnPbtOpenClicked()));
    connect(pbtSave, SIGNAL(clicked()), this, SLOT(OnPbtSaveClicked()));
    connect(TbxDepthMapManager::getInstance(), &TbxDepthMapManager::SignalCaptureEnd, this, &TbxStereoDepthDlg::OnCapturedYuv);
    connect(chkCapture, SIGNAL(stateChanged(int)), this, SLOT(OnChkCaptureStateChanged(int)));
    // Dumping does not outlive the window: closing it stops the dump as unticking "Dump" does, and
    // the end of a capture in flight shows no box, the window's or the manager's, while the window
    // is closed.
    m_work = new TbxWindowWork(this, [this] { return chkCapture->isChecked(); }, [this] { chkCapture->setChecked(false); });
    TbxDepthMapManager::getInstance()->SetWindow(this);
    connect(pbtResetLeft, SIGNAL(clicked()), this, SLOT(OnPbtResetLeftClicked()));
    connect(pbtResetRight, SIGNAL(clicked()), this, SLOT(OnPbtResetRightClicked()));
}

// Puts the starting parameters into the fields and fits the form to the connected chip. The chip
// name is read once here, and IsChip14 goes by this stored name for as long as the window exists.
void TbxStereoDepthDlg::InitControls()
{
    lineEditAlpha->setText(QString::number(m_param.alpha));
    lineEditBeta->setText(QString::number(m_param.beta));
    lineEditDispMax->setText(QString::number(m_param.dispMax));
    lineEditDispInvalid->setText(QString::number(m_param.dispInvalid));
    // The list got its item before its signal was connected, so the first value is taken over by
    // hand.
    OnDispFractionalBitsChanged(comboBoxDispFractionalBits->currentText());
    m_chipName = TbxDebugManager::getInstance()->GetDeviceCodeName();
    // The first item added to an empty combo box changes its index from -1 to 0 and would run
    // OnTransformImageDisplay with the list half filled. The signals stay blocked to the end of
    // the method, and the handler is called once directly instead.
    const QSignalBlocker blocker(comboBoxTransform);
    if (IsChip14()) {
        // Seven slots, 0 to 6, for this chip. The others have five, ending with disparity, so they
        // get no depth mode and no confidence viewer.
        m_frameCount = 7;
        comboBoxTransform->addItem(QStringLiteral("DEPTH"));
        comboBoxTransform->addItem(QStringLiteral("DISP"));
    } else {
        m_frameCount = 5;
        comboBoxTransform->addItem(QStringLiteral("DISP"));
        pbtResetRight->hide();
        labelRight->hide();
        depthMapRight->hide();
    }
    comboBoxTransform->setCurrentIndex(0);
    OnTransformImageDisplay(0);
    // Nothing has been captured or opened yet. The first refresh outside a dump enables the
    // button.
    pbtSave->setEnabled(false);
}

bool TbxStereoDepthDlg::IsChip14() const { return m_chipName == QLatin1String(CHIP14); }

// Turns the text of a field into a number between min and max, writes the result back into the
// field and returns it. For Alpha, 300 becomes 255 and 0 becomes 1 without a message, while "abc"
// brings back the kept value and a warning. The callers cast the result to 8 or 16 bits, which
// loses nothing because their limits match those types.
qint64 TbxStereoDepthDlg::TakeNumber(QLineEdit *edit, const char *name, qint64 min, qint64 max, qint64 kept)
{
    const QString text = edit->text();
    qint64 typed = 0;
    QString error;
    // A number beyond the range is held at its end; a text that is none keeps the value.
    const bool read = TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(),
                                                   std::numeric_limits<qint64>::max(), {}, typed, error);
    const qint64 value = read ? std::clamp(typed, min, max) : kept;
    // Written back before the warning opens. The box takes the focus from the edit, which can emit
    // editingFinished again, and that second call then finds a proper number instead of the bad
    // text.
    edit->setText(QString::number(value));
    if (!read) {
        // Read again within the field's range for a message that names it.
        TbxFiniteNumber::ReadWholeIn(text, min, max, TbxFiniteNumber::Field(QString::fromLatin1(name)), typed, error);
        TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
    }
    return value;
}

void TbxStereoDepthDlg::OnAlphaEditFinished()
{
    m_param.alpha = quint8(TakeNumber(lineEditAlpha, "Alpha", 1, 255, m_param.alpha));
}

void TbxStereoDepthDlg::OnBetaEditFinished() { m_param.beta = quint8(TakeNumber(lineEditBeta, "Beta", 0, 255, m_param.beta)); }

void TbxStereoDepthDlg::OnDispMaxEditFinished()
{
    m_param.dispMax = quint8(TakeNumber(lineEditDispMax, "DispMax", 0, 255, m_param.dispMax));
}

void TbxStereoDepthDlg::OnDispInvalidEditFinished()
{
    m_param.dispInvalid = qint16(TakeNumber(lineEditDispInvalid, "DispInvalid", -32768, 32767, m_param.dispInvalid));
}

void TbxStereoDepthDlg::OnDispFractionalBitsChanged(const QString &text)
{
    // The box is not editable: its items are the numbers it offers.
    int bits = 0;
    QString unused;
    // On a failed read the earlier number of bits stays and the error text is dropped.
    if (TbxFiniteNumber::ReadIntIn(text, 0, 255, {}, bits, unused))
        m_param.fractionalBits = quint8(bits);
}

// The timer exists exactly while dumping is on, so its pointer also serves as the "already
// running" flag.
void TbxStereoDepthDlg::OnChkCaptureStateChanged(int checked)
{
    if (checked == Qt::Checked) {
        if (m_captureTimer)
            return;
        // The timer has two owners, this window as its QObject parent and the smart pointer. The
        // pointer is a member and goes before the QWidget base deletes its children, and a deleted
        // child leaves its parent's list, so it is freed once.
        m_captureTimer = std::make_unique<QTimer>(this);
        connect(m_captureTimer.get(), SIGNAL(timeout()), this, SLOT(OnTimer()));
        m_captureTimer->start(1);
        return;
    }
    StopCapture();
}

// May be called when no dump is running. OnCapturedYuv counts on that: it stops the dump itself
// and then unticks the box, whose handler comes here a second time.
void TbxStereoDepthDlg::StopCapture()
{
    if (!m_captureTimer)
        return;
    m_captureTimer->stop();
    disconnect(m_captureTimer.get(), nullptr, this, nullptr);
    m_captureTimer.reset();
}

// A tick is a poll, not a capture. It comes about every millisecond and does nothing until the
// device is connected and the last capture is done, so the next request follows almost at once
// without two ever overlapping.
void TbxStereoDepthDlg::OnTimer()
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    if (Communicator::GetInstance()->GetState() != Communicator::STATE_CONNECTED || !chkCapture->isChecked() ||
        manager->IsBusy())
        return;
    // Open and Save work on the same slots the capture is about to fill. They are enabled again
    // when a capture ends, either by a failure or by a refresh that finds the dump box unticked.
    pbtOpen->setEnabled(false);
    pbtSave->setEnabled(false);
    m_captureClock.start();
    // A refused request clears the busy flag again: the next tick tries once more.
    manager->RequestCapture(IsChip14() ? 7 : 5);
}

// Ends one capture. Success redraws the window and lets the timer go on. Failure ends the whole
// dump, logs the reason and shows it unless the window is closed.
void TbxStereoDepthDlg::OnCapturedYuv(bool ret)
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    if (ret) {
        // Taken before the redraw, so the rate covers the capture alone: 40 ms shows 25. A time of
        // 0 ms would divide by zero and leaves the old text in place.
        const qint64 elapsed = m_captureClock.isValid() ? m_captureClock.elapsed() : 0;
        RefreshAllFrames();
        if (elapsed > 0)
            lineEditRefresh->setText(QString::number(1000 / elapsed));
        // Cleared only after the redraw. OnTimer returns while the manager is busy, so no new
        // request can touch the slots while they are read, even if a warning box inside the redraw
        // lets timer events through.
        manager->SetBusy(false);
        return;
    }
    StopCapture();
    chkCapture->setChecked(false);
    pbtOpen->setEnabled(true);
    pbtSave->setEnabled(true);
    manager->SetBusy(false);
    // An empty text: the manager has told the user in a box of its own.
    const QString error = manager->GetLastError();
    if (!error.isEmpty()) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, QStringLiteral("Failed to capture YUV image: %1\n").arg(error));
        if (!m_work->IsClosed())
            TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Failed to capture YUV image: %1").arg(error),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
    }
}

// Shared by capture and Open. The sizes have to be updated first, because the sample counts and
// the wrapped frames below use m_afterWidth and m_afterHeight. ShowModeImage comes after the
// images it may have to show.
void TbxStereoDepthDlg::RefreshAllFrames()
{
    UpdateViewerSizes();
    ShowYuvFrames();
    ShowDispFrame();
    if (IsChip14()) {
        ShowDepthFrame();
        ShowDispToDepthFrame();
        ShowConfFrame();
    }
    ShowModeImage();
    if (!chkCapture->isChecked()) {
        pbtOpen->setEnabled(true);
        pbtSave->setEnabled(true);
    }
    // Replays the last mouse position, so the number under a resting pointer changes with the new
    // frame.
    OnImageMapLeftMouseMove(m_mouseX, m_mouseY);
}

void TbxStereoDepthDlg::UpdateViewerSizes()
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    // Slot 0 speaks for both frames before correction and slot 2 for both after it. The depth
    // viewers take the corrected size as well, since their samples are laid out in that width and
    // height.
    const TbxYUVData::YUVHead before = manager->GetFrameHead(0);
    m_beforeWidth = qint32(before.width);
    m_beforeHeight = qint32(before.height);
    const QSize beforeSize = ViewerSize(m_beforeWidth, m_beforeHeight);
    FixViewerSize(originalImageLeft, beforeSize);
    FixViewerSize(originalImageRight, beforeSize);
    const TbxYUVData::YUVHead after = manager->GetFrameHead(2);
    m_afterWidth = qint32(after.width);
    m_afterHeight = qint32(after.height);
    const QSize afterSize = ViewerSize(m_afterWidth, m_afterHeight);
    for (ImageViewer *viewer : {afterCorrectionLeft, afterCorrectionRight, depthMapLeft, depthMapRight})
        FixViewerSize(viewer, afterSize);
}

void TbxStereoDepthDlg::ShowYuvFrames()
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    for (int slot = 0; slot < 4; ++slot)
        ShowYuvFrame(manager->GetFrameHead(slot), manager->GetFrameData(slot), manager->GetFrameSize(slot), slot,
                     m_correctionViewers[slot]);
}

// All slots go through one shared helper, which converts by the head it was given last. The head
// therefore has to be set right before each conversion. A failure leaves the viewer as it was and
// shows the helper's message unless the window is closed.
void TbxStereoDepthDlg::ShowYuvFrame(const TbxYUVData::YUVHead &head, const uchar *data, quint32 count, int slot,
                                     ImageViewer *viewer)
{
    TbxYuvFrameHelper *helper = TbxYuvFrameHelper::getInstance();
    helper->SetHead(head);
    if (helper->ConvertToImage(data, count, slot)) {
        viewer->SetImage(helper->GetImage(slot), true);
        return;
    }
    if (!m_work->IsClosed())
        TbxMessageBox::Warning(QStringLiteral("Warning"), helper->GetLastError(), QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Colours the frame in place, writes it to the temporary folder and keeps it as the image of the
// given mode. The frame comes back changed, so callers need their raw values from elsewhere, as
// ShowSampleSlot does by copying from the slot's data.
void TbxStereoDepthDlg::ColorIntoImage(cv::Mat &frame, int index, const char *fileName)
{
    ColorizeDepthFrame(frame, m_param, IsChip14());
    const QString path = TmpFile(fileName);
    // Encoded in memory and written whole.
    bool written = false;
    std::vector<uchar> encoded;
    try {
        // The encoder is picked by the file's extension, so "DISP_FRAME.png" asks for ".png".
        // OpenCV reports some encoding failures by an exception, which is caught so that it ends
        // in the same log line as a failed write.
        written = cv::imencode("." + QFileInfo(path).suffix().toStdString(), frame, encoded) &&
                  TbxAtomicWriter::Write(path, QByteArray(reinterpret_cast<const char *>(encoded.data()), int(encoded.size())));
    } catch (const cv::Exception &) {
        written = false;
    }
    if (!written)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, QStringLiteral("Cannot write %1\n").arg(path));
    // The image is built from the coloured frame itself, so a PNG that cannot be written still shows.
    const QImage bgr(frame.data, frame.cols, frame.rows, int(frame.step), QImage::Format_RGB888);
    // OpenCV orders the channels blue, green, red. Swapping them also makes a new image with its
    // own memory, so the stored one outlives the frame.
    m_images[index] = bgr.rgbSwapped();
}

// Gives the number of 16-bit samples in a corrected frame, or 0 if the slot has no data or too
// little. 1280 by 720 gives 921600 samples and needs 1843200 bytes. Negative sizes count as 0,
// since a cast to unsigned would turn them into huge numbers. A larger buffer is accepted and its
// tail ignored.
quint64 TbxStereoDepthDlg::SampleCount(int slot) const
{
    const TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    const quint64 count = quint64(std::max(m_afterWidth, 0)) * quint64(std::max(m_afterHeight, 0));
    return manager->GetFrameData(slot) && manager->GetFrameSize(slot) >= 2 * count ? count : 0;
}

void TbxStereoDepthDlg::ShowSampleSlot(int slot, int index, const char *fileName, std::vector<quint16> &samples)
{
    const quint64 count = SampleCount(slot);
    uchar *data = TbxDepthMapManager::getInstance()->GetFrameData(slot);
    // Without usable data the image and the samples are emptied together, so neither the picture
    // nor the mouse read-out keeps showing the previous frame.
    if (count == 0) {
        m_images[index] = QImage();
        samples.clear();
        return;
    }
    // Wraps the slot's memory without copying it, which is why SampleCount has to confirm the byte
    // count first.
    cv::Mat frame(m_afterHeight, m_afterWidth, CV_16UC1, data);
    ColorIntoImage(frame, index, fileName);
    samples.assign(size_t(count), 0);
    std::memcpy(samples.data(), data, size_t(2 * count));
}

void TbxStereoDepthDlg::ShowDispFrame() { ShowSampleSlot(4, MODE_DISP, "DISP_FRAME.png", m_dispSamples); }

void TbxStereoDepthDlg::ShowDepthFrame() { ShowSampleSlot(6, MODE_DEPTH, "DEPTH_FRAME.png", m_depthSamples); }

// Computes a depth image from the disparity in slot 4, apart from the depth the device delivers in
// slot 6. It works on a copy, so the slot keeps its disparity. The results are not kept as
// samples, and the mouse read-out stays blank in this mode.
void TbxStereoDepthDlg::ShowDispToDepthFrame()
{
    const quint64 count = SampleCount(4);
    const uchar *data = TbxDepthMapManager::getInstance()->GetFrameData(4);
    if (count == 0) {
        m_images[MODE_DISP2DEPTH] = QImage();
        return;
    }
    std::vector<quint16> disparity(static_cast<size_t>(count));
    std::memcpy(disparity.data(), data, size_t(2 * count));
    std::vector<quint16> depth = DisparityToDepth(disparity.data(), disparity.size(), ReadDepthConversion());
    // The frame points into the depth vector, which has to stay alive until the colouring is done.
    cv::Mat frame(m_afterHeight, m_afterWidth, CV_16UC1, depth.data());
    ColorIntoImage(frame, MODE_DISP2DEPTH, "DISP2DEPTH_FRAME.png");
}

void TbxStereoDepthDlg::ShowConfFrame()
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    const quint32 stride = manager->GetFrameHead(5).lumaRowLength;
    // The confidence frame has its own row length and packing, so its byte count is not the two
    // bytes per sample of the other slots. A result of 0 means that the size cannot be used and is
    // treated like missing data.
    const quint64 needed = ConfidenceBytes(m_afterWidth, m_afterHeight, stride);
    const uchar *data = manager->GetFrameData(5);
    if (needed == 0 || !data || manager->GetFrameSize(5) < needed) {
        m_images[MODE_CONF] = QImage();
    } else {
        std::vector<quint16> samples = UnpackConfidence(data, m_afterWidth, m_afterHeight, stride);
        cv::Mat frame(m_afterHeight, m_afterWidth, CV_16UC1, samples.data());
        ColorIntoImage(frame, MODE_CONF, "CONF_FRAME.png");
    }
    // Set in both cases, so that an empty image replaces the old picture. The right viewer shows
    // confidence only and does not follow the mode list.
    depthMapRight->SetImage(&m_images[MODE_CONF], true);
}

void TbxStereoDepthDlg::ShowModeImage()
{
    // The mode is an index into m_images and is checked before use. A mode without a frame yet
    // shows an empty image.
    if (m_displayMode >= 0 && m_displayMode < 4)
        depthMapLeft->SetImage(&m_images[m_displayMode], true);
}

// Serves the list and the check box alike, which is why the argument is ignored and both widgets
// are read anew. "DEPTH" shows the device's depth. "DISP" shows raw disparity, or the depth
// computed from it when the box is ticked.
void TbxStereoDepthDlg::OnTransformImageDisplay(int)
{
    if (comboBoxTransform->currentText() == QLatin1String("DEPTH")) {
        m_displayMode = MODE_DEPTH;
        checkBoxTransform->hide();
    } else {
        checkBoxTransform->show();
        m_displayMode = checkBoxTransform->isChecked() ? MODE_DISP2DEPTH : MODE_DISP;
    }
    // Comes after the branches because the "DISP" one has just shown the box. Only CHIP14 has a
    // computed depth image to switch to.
    if (!IsChip14())
        checkBoxTransform->hide();
    ShowModeImage();
}

void TbxStereoDepthDlg::OnImageMapLeftMouseMove(int x, int y)
{
    // Only these two modes have stored samples. The return comes before the position is saved, so
    // the last one from a mode with samples is kept.
    if (m_displayMode != MODE_DISP && m_displayMode != MODE_DEPTH) {
        labMouse->clear();
        return;
    }
    const std::vector<quint16> &samples = m_displayMode == MODE_DISP ? m_dispSamples : m_depthSamples;
    QString text;
    if (x >= 0 && x < m_afterWidth && y >= 0 && y < m_afterHeight) {
        // Samples lie row by row: with a width of 640, x = 5 and y = 2 give 5 + 2 * 640 = 1285.
        // The check against samples.size() is needed as well, because the list is empty when the
        // frame was missing although the size is known.
        const size_t index = size_t(x) + size_t(y) * size_t(m_afterWidth);
        if (index < samples.size())
            text = QStringLiteral(" %1, %2").arg(x).arg(y) + QStringLiteral(" --- ") + QString::number(samples[index]) +
                   QStringLiteral("mm");
    }
    m_mouseX = x;
    m_mouseY = y;
    labMouse->setText(text);
}

void TbxStereoDepthDlg::OnPbtResetLeftClicked() { depthMapLeft->Reset(false, true); }

void TbxStereoDepthDlg::OnPbtResetRightClicked() { depthMapRight->Reset(false, true); }

bool TbxStereoDepthDlg::SaveYuvFrameFile(int slot, const QString &path)
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    // A slot without data counts as saved, so the loop in OnPbtSaveClicked passes over it and goes
    // on. UncapturedFrames has already noted it for the message.
    if (!manager->GetFrameData(slot))
        return true;
    return DpuDataSetStore::WriteYuvFrame(path, manager->GetFrameHead(slot), manager->GetFrameData(slot),
                                          manager->GetFrameSize(slot));
}

bool TbxStereoDepthDlg::SaveBinFrameFile(int slot, const QString &path)
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    if (!manager->GetFrameData(slot))
        return true;
    return DpuDataSetStore::WriteBinFrame(path, manager->GetFrameData(slot), manager->GetFrameSize(slot));
}

// Lists the slots this chip should have but which hold no bytes, by the name part used for their
// files. An empty list means the set is complete.
QStringList TbxStereoDepthDlg::UncapturedFrames() const
{
    QStringList missing;
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    for (int slot = 0; slot < m_frameCount; ++slot) {
        if (!manager->GetFrameData(slot) || manager->GetFrameSize(slot) == 0)
            missing << TbxDpuDataSet::NamePart(slot);
    }
    return missing;
}

// Saves in two stages: first the frames that are there, then the data set file that ties them
// together. Each failure ends the method with its own message, and files already written stay in
// the folder.
void TbxStereoDepthDlg::OnPbtSaveClicked()
{
    const QStringList missing = UncapturedFrames();
    if (missing.size() == m_frameCount) {
        TbxMessageBox::Warning(QStringLiteral("Waring"), QStringLiteral("No frame has been captured: nothing to save."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.fileMode = QFileDialog::Directory;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    const QString folder = answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
    if (folder.isEmpty())
        return;
    // Taken once and used for the frame files, the description and the data set file, so their
    // names agree even if saving runs past a full second.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString failed;
    // Stops at the first failure and names that file. Slots 0 to 3 are written together with their
    // heads, the later ones as plain bytes.
    for (int slot = 0; slot < m_frameCount && failed.isEmpty(); ++slot) {
        const QString path = DpuDataSetStore::FramePath(folder, slot, stamp);
        const bool saved = slot < 4 ? SaveYuvFrameFile(slot, path) : SaveBinFrameFile(slot, path);
        if (!saved)
            failed = path;
    }
    if (!failed.isEmpty()) {
        TbxMessageBox::Warning(QStringLiteral("Waring"), QStringLiteral("Failed to save dpu file: %1").arg(failed));
        return;
    }
    // The data set file is written only for a set that opens again.
    if (!missing.isEmpty()) {
        TbxMessageBox::Warning(QStringLiteral("Waring"),
                               QStringLiteral("Saved the captured frames only; not captured: %1. No dpu file was written.")
                                   .arg(missing.join(QStringLiteral(", "))),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    const TbxDpuDataSet set =
        DpuDataSetStore::Describe(folder, stamp, m_beforeWidth, m_beforeHeight, m_afterWidth, m_afterHeight);
    QString error;
    // The same m_frameCount is given to Open when a set is loaded, so the set is checked for the
    // number of frames this chip will ask for.
    if (!DpuDataSetStore::Check(set, m_frameCount, error)) {
        TbxMessageBox::Warning(QStringLiteral("Waring"),
                               QStringLiteral("Saved the frames, but no dpu file: %1").arg(error), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    if (!DpuDataSetStore::WriteIni(DpuDataSetStore::IniPath(folder, stamp), set)) {
        TbxMessageBox::Warning(QStringLiteral("Waring"), QStringLiteral("Failed to save dpu file: %1")
                                                              .arg(DpuDataSetStore::IniPath(folder, stamp)));
        return;
    }
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Save dpu file successfully"));
}

void TbxStereoDepthDlg::OnPbtOpenClicked()
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.title = QStringLiteral("Open");
    request.fileMode = QFileDialog::ExistingFile;
    request.filter = QStringLiteral("DPU ini file (*.ini)");
    request.parent = this;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    const QString path = answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
    if (path.isEmpty())
        return;
    QString error;
    // The files are read into local buffers first. If Open fails, the method returns before the
    // manager's slots are touched, and the frames on display stay.
    OrbBuffer<uchar> frames[TbxDpuDataSet::FILES];
    if (!DpuDataSetStore::Open(path, m_frameCount, m_dataSet, frames, error)) {
        TbxMessageBox::Warning(QStringLiteral("Waring"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // Keeps the loop within the local array, whatever the chip's frame count is.
    const int files = std::min(m_frameCount, int(TbxDpuDataSet::FILES));
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    for (int slot = 0; slot < files; ++slot) {
        if (slot < 4) {
            // A saved set holds just two sizes: slots 0 and 1 share the one before correction,
            // slots 2 and 3 the one after it. Both row lengths equal the width, which describes
            // rows without padding.
            const bool before = slot < 2;
            TbxYUVData::YUVHead head{};
            head.width = quint32(before ? m_dataSet.beforeWidth : m_dataSet.afterWidth);
            head.height = quint32(before ? m_dataSet.beforeHeight : m_dataSet.afterHeight);
            head.lumaRowLength = head.width;
            head.chromaRowLength = head.width;
            head.reserved = head.width;
            head.pixelFormat = 4;
            manager->SetFrameHead(slot, head);
        }
        manager->TakeFrameData(slot, frames[slot]);
    }
    // From here a loaded set takes the same path as a capture. The heads must be in place by now,
    // because the sizes are read back from slots 0 and 2.
    RefreshAllFrames();
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Open dpu file successfully"));
}

} // namespace TbxStereoDepth
