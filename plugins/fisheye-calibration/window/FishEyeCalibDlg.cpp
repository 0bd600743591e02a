#include "window/FishEyeCalibDlg.h"

#include "agent/TbxYUVAgent.h"
#include "manager/FishEyeCalibManager.h"
#include "options/TbxYuvOptionsDlg.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "util/TbxWholeFrames.h"
#include "widgets/TbxWindowWork.h"
#include "widgets/ImageViewer.h"
#include "window/FishEyeImageView.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace TbxFishEye {

namespace {

constexpr int VI_FEATURE = 14;
constexpr int VPSS_FEATURE = 3;
constexpr int OFFSET_LIMIT = 511;

void ShowError(const QString &text) { TbxMessageBox::Error(QStringLiteral("Error"), text); }

QString AskFile(QWidget *parent, TbxDialogSeam::Kind kind, const QString &title, const QString &start,
                const QString &filter)
{
    TbxDialogSeam::Request request;
    request.kind = kind;
    request.title = title;
    request.startPath = start;
    request.filter = filter;
    request.parent = parent;
    request.acceptMode = kind == TbxDialogSeam::SaveFileName ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen;
    request.fileMode = kind == TbxDialogSeam::SaveFileName ? QFileDialog::AnyFile : QFileDialog::ExistingFile;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.front() : QString();
}

bool Supports(int feature) { return TbxDebugManager::getInstance()->IsSupport(TbxComm::TbxSupportUiTypeE(feature)); }

template <typename Widget>
Widget *Named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

FishEyeCalibDlg::FishEyeCalibDlg()
    : QMainWindow(nullptr)
{
    BuildForm();
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    connect(btnCapture, SIGNAL(clicked()), this, SLOT(OnClickCapture()));
    connect(btnOpenYUV, SIGNAL(clicked()), this, SLOT(OnClickOpenYUV()));
    connect(btnCalibrate, SIGNAL(clicked()), this, SLOT(OnClickCalibrate()));
    connect(btnExportYUV, SIGNAL(clicked()), this, SLOT(OnClickSaveImg()));
    connect(btnExportMask, SIGNAL(clicked()), this, SLOT(OnClickSaveMaskImage()));
    connect(btnApply, SIGNAL(clicked()), this, SLOT(OnClickApply()));
    connect(TbxYUVAgent::getInstance(), SIGNAL(YuvCaptureEnd(bool)), this, SLOT(OnCapturedYUVImage(bool)));
    connect(FishEyeCalibManager::GetInstance(), SIGNAL(FishEyeCalibFinish(bool)), this,
            SLOT(OnCalibrationFinished(bool)));
    FishEyeCalibManager::GetInstance()->devicePlatform = TbxDebugManager::getInstance()->GetDevicePlatform();
    // Capture, calibration and apply have no Cancel: with the window closed their ends tell nothing
    // and a capture starts no calibration.
    work = new TbxWindowWork(this, nullptr, nullptr);
}

FishEyeCalibDlg::~FishEyeCalibDlg()
{
    // The view shows the manager's image without a copy: let it go first.
    imageView->SetImage(nullptr, false);
}

void FishEyeCalibDlg::BuildForm()
{
    setObjectName(QStringLiteral("FishEyeCalibDlg"));
    resize(1240, 790);
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);
    setWindowTitle(QStringLiteral("Tbx Fish Eye Calibration Tool"));
    setMenuBar(new QMenuBar(this));
    addToolBar(new QToolBar(this));
    setStatusBar(new QStatusBar(this));

    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto fixedCombo = [central](const char *name) {
        auto *combo = Named(new QComboBox(central), name);
        combo->setFixedWidth(81);
        return combo;
    };
    cbLevel = fixedCombo("cbLevel");
    btnCapture = Named(new QPushButton(QStringLiteral("Capture Image"), central), "btnCapture");
    cbCapture = fixedCombo("cbCapture");
    btnOpenYUV = Named(new QPushButton(QStringLiteral("Open Image File"), central), "btnOpenYUV");
    btnCalibrate = Named(new QPushButton(QStringLiteral("Calibrate"), central), "btnCalibrate");
    edResult = Named(new QLineEdit(central), "edResult");
    edResult->setFixedWidth(281);
    edResult->setPlaceholderText(QStringLiteral("Pending calibration..."));
    btnExportYUV = Named(new QPushButton(QStringLiteral("Save Sample Image"), central), "btnExportYUV");
    btnExportMask = Named(new QPushButton(QStringLiteral("Save Mask Image "), central), "btnExportMask");
    btnApply = Named(new QPushButton(QStringLiteral("Apply To Board"), central), "btnApply");
    cbApplyTo = fixedCombo("cbApplyTo");
    imageView = Named(new FishEyeImageView(central), "imageView");
    imageView->setStyleSheet(QStringLiteral("background-color: rgb(141, 141, 141);"));
    QWidget *row[] = {cbLevel, btnCapture, cbCapture, btnOpenYUV, btnCalibrate,
                      edResult, btnExportYUV, btnExportMask, btnApply, cbApplyTo};
    for (int column = 0; column < 10; ++column)
        grid->addWidget(row[column], 0, column);
    grid->addWidget(imageView, 1, 0, 1, 10);
    setCentralWidget(central);
    for (QWidget *w : {static_cast<QWidget *>(btnCalibrate), static_cast<QWidget *>(btnExportYUV),
                       static_cast<QWidget *>(btnExportMask), static_cast<QWidget *>(btnApply),
                       static_cast<QWidget *>(cbApplyTo)})
        w->setEnabled(false);
}

void FishEyeCalibDlg::InitDialog()
{
    TbxYUVAgent::getInstance()->InitRequest();
    imageView->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
    frameHeader = TbxYUVData::YUVHead{};
    frameHeader.width = 1920;
    frameHeader.height = 1080;
    frameHeader.pixelFormat = 3;
    edResult->setText(QStringLiteral("Pending calibration..."));
    cbCapture->clear();
    cbCapture->addItems({QStringLiteral("From VI"), QStringLiteral("From VPSS"), QStringLiteral("From VO")});
    cbCapture->setFixedWidth(std::max(81, cbCapture->sizeHint().width())); // wider where "From VPSS" needs it
    cbCapture->setCurrentIndex(0);
    cbApplyTo->clear();
    if (Supports(VI_FEATURE))
        cbApplyTo->addItem(QStringLiteral("To VI"));
    if (Supports(VPSS_FEATURE))
        cbApplyTo->addItem(QStringLiteral("To VPSS"));
    cbApplyTo->setCurrentIndex(0);
    cbLevel->clear();
    cbLevel->addItems({QStringLiteral("Level 0"), QStringLiteral("Level 1"), QStringLiteral("Level 2")});
    cbLevel->setCurrentIndex(2);
    if (!statusLabel) {
        statusLabel = Named(new QLabel(QString(), this), "statusLabel");
        statusBar()->addWidget(statusLabel, 1); // the whole bar: a longer status never waits for a relayout
    }
    EnableControls(true);
}

void FishEyeCalibDlg::EnableControls(bool enable)
{
    cbLevel->setEnabled(enable);
    btnCapture->setEnabled(enable);
    cbCapture->setEnabled(enable);
    btnOpenYUV->setEnabled(enable);
    edResult->setEnabled(enable);
    btnCalibrate->setEnabled(enable && imageFromFile);
    for (QWidget *w : {static_cast<QWidget *>(btnExportYUV), static_cast<QWidget *>(btnExportMask),
                       static_cast<QWidget *>(btnApply), static_cast<QWidget *>(cbApplyTo)})
        w->setEnabled(enable && hasResult);
}

void FishEyeCalibDlg::StartCalibration(const QString &status)
{
    imageView->SetImage(nullptr, true);
    EnableControls(false);
    statusLabel->setText(status);
    FishEyeCalibManager::GetInstance()->StartCalibration(cbLevel->currentIndex());
}

void FishEyeCalibDlg::OnClickCapture()
{
    if (!Communicator::GetInstance()->CheckRunningAndWarn())
        return;
    if (!TbxYUVAgent::getInstance()->CaptureYuv(cbCapture->currentIndex()))
        return;
    imageView->SetImage(nullptr, true);
    EnableControls(false);
    statusLabel->setText(QStringLiteral("Capturing..."));
}

void FishEyeCalibDlg::OnCapturedYUVImage(bool ret)
{
    if (ret && !work->IsClosed()) {
        imageFromFile = false;
        StartCalibration(QStringLiteral("Calibrating..."));
        return;
    }
    EnableControls(true);
    statusLabel->setText(QStringLiteral("Ready."));
    if (!ret && !work->IsClosed())
        ShowError(QStringLiteral("Failed to capture YUV file: %1").arg(TbxYUVAgent::getInstance()->lastError));
}

void FishEyeCalibDlg::OnClickOpenYUV()
{
    const QString path = AskFile(this, TbxDialogSeam::FileDialog, QStringLiteral("Open"), QString(),
                                 QStringLiteral("YUV Files (*.yuv);;All files (*)"));
    if (path.isEmpty())
        return;
    TbxYUVAgent *agent = TbxYUVAgent::getInstance();
    if (!agent->ParseYuvFileName(path)) {
        TbxYuvOptionsDlg dialog(path, frameHeader, this);
        if (!TbxDialogSeam::RunModal(dialog, this))
            return;
        frameHeader = dialog.head;
        agent->SetYuvFile(path, frameHeader);
    }
    // The calibration reads the first frame; a remainder after the whole frames is named.
    const QString remark = TbxWholeFrames::Remark(
        path, quint64(QFileInfo(path).size()), TbxYUVData::CalcNonCompactFrameSize(&agent->frameHead),
        QStringLiteral("%1 x %2, %3 bits").arg(agent->frameHead.width).arg(agent->frameHead.height)
            .arg(agent->frameHead.bitDepth == 1 ? 10 : 8));
    if (!remark.isEmpty())
        TbxMessageBox::Warning(QStringLiteral("Warning"), remark);
    imageFromFile = true;
    StartCalibration(QStringLiteral("Calibrating..."));
}

void FishEyeCalibDlg::OnClickCalibrate() { StartCalibration(QStringLiteral("Calibrating...")); }

void FishEyeCalibDlg::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The layout widens the window for a longer result when it next handles its events, and the
    // window system may tell the size later still: the window is fitted when the size arrives.
    const bool widenedByLayout = event->size().width() > event->oldSize().width() && width() <= minimumWidth();
    if (widenedByLayout && isVisible() && screen())
        TbxFormFit::FitFrame(*this, screen()->availableGeometry());
}

void FishEyeCalibDlg::OnCalibrationFinished(bool ret)
{
    hasResult = ret;
    EnableControls(true);
    statusLabel->setText(QStringLiteral("Ready."));
    FishEyeCalibManager *manager = FishEyeCalibManager::GetInstance();
    if (!ret) {
        // A result of an earlier run must not stand for this one.
        edResult->clear();
        const QString &error = manager->errorText;
        if (!work->IsClosed())
            ShowError(error.startsWith(QLatin1String("Calibration failed")) ? error
                                                                            : QStringLiteral("Calibration failed.") + error);
        return;
    }
    const Result &r = manager->calibResult;
    edResult->setText(QStringLiteral("Center: (%1, %2)  Radius: %3  Offset: (%4, %5)")
                          .arg(r.Radius_X).arg(r.Radius_Y).arg(r.Radius).arg(r.OffsetH).arg(r.OffsetV));
    // The result is wider than the field's place on the form: the field grows to show it whole.
    TbxFormFit::WidenToTexts(*centralWidget());
    edResult->setCursorPosition(0);
    imageView->SetImage(&manager->outputImage, true);
}

void FishEyeCalibDlg::OnClickSaveImg()
{
    const QString name = QStringLiteral("FishEye_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString path = AskFile(nullptr, TbxDialogSeam::SaveFileName, QStringLiteral("save"), name, tr("Images (*.jpg *.bmp)"));
    if (!path.isEmpty() && !TbxAtomicWriter::WriteImage(path, FishEyeCalibManager::GetInstance()->outputImage))
        ShowError(QStringLiteral("Failed to save output image."));
}

void FishEyeCalibDlg::OnClickSaveMaskImage()
{
    const QString path = AskFile(nullptr, TbxDialogSeam::SaveFileName, QStringLiteral("save"),
                                 QStringLiteral("camera_mask_0.png"), QStringLiteral("PNG Files (*.png)"));
    if (!path.isEmpty() && !TbxAtomicWriter::WriteImage(path, FishEyeCalibManager::GetInstance()->maskImage))
        ShowError(QStringLiteral("Failed to save mask image."));
}

void FishEyeCalibDlg::OnClickApply()
{
    FishEyeCalibManager *manager = FishEyeCalibManager::GetInstance();
    const Result r = manager->calibResult;
    if (qAbs(r.OffsetH) > OFFSET_LIMIT || qAbs(r.OffsetV) > OFFSET_LIMIT) {
        if (TbxMessageBox::Question(QStringLiteral("Question"),
                                    QStringLiteral("Offset is out of range [-511, 511]. If you continue to apply this "
                                                   "result, the offset will be clipped. Are you sure?")) != QMessageBox::Yes)
            return;
    }
    const int maxRadius = manager->GetMaxRadius();
    if (r.Radius <= 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               QStringLiteral("Invalid radius. Maybe you use the wrong image to do calibration. Please "
                                              "change the image and do calibration again."));
        return;
    }
    if (r.Radius > maxRadius) {
        if (TbxMessageBox::Question(QStringLiteral("Question"),
                                    QStringLiteral("The radius has a max value: %1 (According to the image size). If you "
                                                   "continue to apply this result, the radius will be clipped. Are you sure?")
                                        .arg(maxRadius)) != QMessageBox::Yes)
            return;
    }
    auto *request = new CommRequest(CommRequest::TYPE_WRITE, nullptr, true, true);
    connect(request, SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationFinish()));
    const QString target = cbApplyTo->currentText().mid(3);
    if (manager->ApplyToBoard(target, request)) {
        EnableControls(false);
        statusLabel->setText(QStringLiteral("Applying..."));
        return;
    }
    delete request;
    if (!manager->errorText.isEmpty())
        ShowError(manager->errorText);
}

void FishEyeCalibDlg::OnCommunicationFinish()
{
    auto *request = qobject_cast<CommRequest *>(sender());
    if (!request)
        return;
    if (!work->IsClosed()) { // nothing is told of an apply whose window was closed
        if (request->GetLastResult() == CommRequest::RESULT_FAILED)
            ShowError(QStringLiteral("Failed to apply fish eye parameters to the board."));
        else
            TbxMessageBox::Information(QStringLiteral("Information"),
                                       QStringLiteral("Successfully applied fish eye parameters to the board."));
    }
    if (request->IsProxy())
        request->deleteLater();
    EnableControls(true);
    statusLabel->setText(QStringLiteral("Ready."));
}

void FishEyeCalibDlg::paintEvent(QPaintEvent *event)
{
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

} // namespace TbxFishEye
