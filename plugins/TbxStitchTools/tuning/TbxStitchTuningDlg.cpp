/*
 * Lets the user set the stitching geometry, load a cal file and camera images, and run a stitch or
 * an export. Field slots limit what was typed and pass it to the shared TbxStitchTuningManager,
 * which holds the configuration the jobs use. A job is checked, marks the page busy and starts in
 * the manager; the manager's finish signal then ends the busy state, shows the result or error and
 * gives the controls back. Init has to follow construction, since only it connects those finish
 * signals.
 */
#include "tuning/TbxStitchTuningDlg.h"

#include "cameras/StitchTuningCamera.h"
#include "common/StitchPageSupport.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchToolsManager.h"
#include "tuning/TbxStitchTuningManager.h"

#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace TbxStitchPage;

namespace {

// Sizes the image labels and point fields. The entries of cbLoadImage are written out by hand and
// do not follow it.
constexpr int kCameras = TbxStitchTuningManager::kCameras;
constexpr int kMaxAngle = 18000;
constexpr double kMinDistance = 0.5, kMaxDistance = 10000.0;

TbxStitchTuningManager *Manager() { return TbxStitchTuningManager::GetInstance(); }

// Named("lineEditImg", 2, "LeftPointX") gives "lineEditImg2LeftPointX". Callers that use
// constData() must do so within the same expression, as the temporary dies at its end.
QByteArray Named(const char *prefix, int i, const char *suffix)
{
    return QByteArray(prefix) + QByteArray::number(i) + QByteArray(suffix);
}

// The folder dialog of the export: directories only, no title or start folder.
QString PickFolder()
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.fileMode = QFileDialog::Directory;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    // A cancelled dialog and an empty selection both come back as an empty string, which the
    // export takes as a reason to stop.
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.front() : QString();
}

} // namespace

TbxStitchTuningDlg::TbxStitchTuningDlg(QWidget *parent)
    : QWidget(parent)
{
    // The widgets have to exist before ConnectForm, which reads their pointers.
    SetupForm();
    ConnectForm();
}

// A page destroyed during a job never gets the finish signal, so the busy count that StartJob
// raised is given back here. m_running keeps a finished job from being counted down twice.
TbxStitchTuningDlg::~TbxStitchTuningDlg()
{
    if (m_running)
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
}

void TbxStitchTuningDlg::SetupForm()
{
    QHBoxLayout *row = ScrollContent(this, "TbxStitchTuningDlg");
    row->addWidget(SetupSettings(row->parentWidget()));
    // The stretch of 1 gives the spare width to the image side; the settings keep their own width.
    row->addWidget(SetupImages(row->parentWidget()), 1);
}

QWidget *TbxStitchTuningDlg::SetupSettings(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    auto *grid = new QGridLayout();
    int row = 0;
    m_geometry.AddRows(grid, box, row);
    m_edStitchDistance = NewEdit("edStitchDistance", box);
    AddRow(grid, row++, "Sphere Distance:", m_edStitchDistance);
    column->addLayout(grid);
    m_btnStitch = NewButton("Stitch", "btnStitch", box);
    column->addWidget(m_btnStitch);
    m_textEditOverlap = new QTextEdit(box);
    m_textEditOverlap->setObjectName(QStringLiteral("textEditOverlap"));
    // Output only: an export clears the text when it starts and fills it with the overlap points
    // when it succeeds.
    m_textEditOverlap->setReadOnly(true);
    column->addWidget(m_textEditOverlap);
    return box;
}

QWidget *TbxStitchTuningDlg::SetupImages(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    auto *loads = new QHBoxLayout();
    m_btnLoadCal = NewButton("Open cal File", "btnLoadCal", box);
    m_cbImageType = NewCombo("cbImageType", {QStringLiteral("<ImageType>"), QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("PNG")}, box);
    // The type is shown, not chosen: it follows the loaded image through UpdateControls, and
    // EnableControls leaves this box out so that it stays disabled.
    m_cbImageType->setEnabled(false);
    m_btnLoadImage = NewButton("Load Images", "btnLoadImage", box);
    // Entry 0 is a prompt, so image n stands at index n + 1.
    m_cbLoadImage = NewCombo("cbLoadImage", {QStringLiteral("<Load Image>"), QStringLiteral("Image 0"), QStringLiteral("Image 1"),
                                             QStringLiteral("Image 2"), QStringLiteral("Image 3")}, box);
    loads->addWidget(m_btnLoadCal);
    loads->addWidget(NewLabel(QStringLiteral("ImageType:"), box));
    for (QWidget *widget : std::initializer_list<QWidget *>{m_cbImageType, m_btnLoadImage, m_cbLoadImage})
        loads->addWidget(widget);
    column->addLayout(loads);
    auto *images = new QHBoxLayout();
    // The position in m_labImage is the camera slot, and LoadImageSlot relies on that.
    for (int i = 0; i < kCameras; ++i) {
        m_labImage.push_back(NewImageLabel(Named("labImage", i, "").constData(), box));
        images->addWidget(m_labImage.back());
    }
    column->addLayout(images);
    m_labLutFlag = NewLabel(QStringLiteral("without Cal"), box, "labLutFlag");
    column->addWidget(m_labLutFlag);
    AddOutput(box, column, m_btnSave, m_labOutPutImage);
    m_labOutPutImage->setFixedWidth(900);
    m_labOutPutImage->setMinimumHeight(200);
    m_labOutPutImage->setMaximumHeight(900);
    m_labOutPutImage->setAlignment(Qt::AlignCenter);
    auto *points = new QGridLayout();
    // Both vectors are filled in camera order, because the point slots turn a field's position
    // back into its camera number.
    for (int i = 0; i < kCameras; ++i) {
        m_leftPoint.push_back(NewEdit(Named("lineEditImg", i, "LeftPointX").constData(), box));
        m_rightPoint.push_back(NewEdit(Named("lineEditImg", i, "RightPointX").constData(), box));
        points->addWidget(NewLabel(QString::fromLatin1(Named("Img", i, "LeftPointX:")), box), i, 0);
        points->addWidget(m_leftPoint.back(), i, 1);
        points->addWidget(NewLabel(QString::fromLatin1(Named("Img", i, "RightPointX:")), box), i, 2);
        points->addWidget(m_rightPoint.back(), i, 3);
    }
    // The first image's left point and the last image's right point are not for the user to edit.
    // EnableOverlapControls applies the same rule later for the current camera count.
    m_leftPoint[0]->setEnabled(false);
    m_rightPoint[kCameras - 1]->setEnabled(false);
    m_btnExport = NewButton("Export LUTs & Params", "btnExport", box);
    points->addWidget(m_btnExport, 0, 4);
    column->addLayout(points);
    column->addStretch();
    return box;
}

void TbxStitchTuningDlg::ConnectForm()
{
    // SIGNAL and SLOT are matched as text at run time: a misspelt or undeclared slot still
    // compiles, and its field then silently stops reaching the manager apart from a Qt warning.
    const std::pair<QLineEdit *, const char *> edits[] = {
        {m_geometry.edCamera, SLOT(OnEdCameraEditingFinished())},     {m_geometry.edDstWidth, SLOT(OnEdDstWidthEditingFinished())},
        {m_geometry.edDstHeight, SLOT(OnEdDstHeightEditingFinished())}, {m_geometry.edCenterX, SLOT(OnEdCenterXEditingFinished())},
        {m_geometry.edCenterY, SLOT(OnEdCenterYEditingFinished())},   {m_geometry.edFovX, SLOT(OnEdFovXEditingFinished())},
        {m_geometry.edFovY, SLOT(OnEdFovYEditingFinished())},         {m_geometry.edOriYaw, SLOT(OnEdOriYawEditingFinished())},
        {m_geometry.edOriPitch, SLOT(OnEdOriPitchEditingFinished())}, {m_geometry.edOriRoll, SLOT(OnEdOriRollEditingFinished())},
        {m_geometry.edYaw, SLOT(OnEdYawEditingFinished())},           {m_geometry.edPitch, SLOT(OnEdPitchEditingFinished())},
        {m_geometry.edRoll, SLOT(OnEdRollEditingFinished())},         {m_edStitchDistance, SLOT(OnEdStitchDistanceEditingFinished())}};
    for (const auto &edit : edits)
        connect(edit.first, SIGNAL(editingFinished()), this, edit.second);
    connect(m_geometry.cbPrjMode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbPrjModeCurrentIndexChanged(int)));
    connect(m_cbLoadImage, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbLoadImageCurrentIndexChanged(int)));
    connect(m_btnLoadImage, SIGNAL(clicked()), this, SLOT(OnBtnLoadImageClicked()));
    connect(m_btnLoadCal, SIGNAL(clicked()), this, SLOT(OnBtnLoadCalClicked()));
    connect(m_btnStitch, SIGNAL(clicked()), this, SLOT(OnBtnStitchClicked()));
    connect(m_btnExport, SIGNAL(clicked()), this, SLOT(OnBtnExportClicked()));
    connect(m_btnSave, SIGNAL(clicked()), this, SLOT(OnBtnSaveClicked()));
    for (int i = 0; i < kCameras; ++i) {
        connect(m_leftPoint[i], SIGNAL(editingFinished()), this, SLOT(OnImgLeftPointXChanged()));
        connect(m_rightPoint[i], SIGNAL(editingFinished()), this, SLOT(OnImgRightPointXChanged()));
    }
}

// Call it once per page. A second call would connect the finish signals again, and each job would
// then run EndJob twice and lower the busy count once too often.
void TbxStitchTuningDlg::Init()
{
    InitImageBackground();
    UpdateControls();
    connect(Manager(), SIGNAL(MessageAvsStitchFinish(bool)), this, SLOT(OnStitchFinish(bool)));
    connect(Manager(), SIGNAL(MessageAvsExportFinish(bool)), this, SLOT(OnExportFinish(bool)));
}

void TbxStitchTuningDlg::InitImageBackground()
{
    // Works on a copy, so that the output label does not become an extra camera slot in
    // m_labImage.
    std::vector<QLabel *> labels = m_labImage;
    labels.push_back(m_labOutPutImage);
    GreyBackground(labels);
}

// Copies the manager's values into the form, at the start and after each loaded image. setText()
// does not emit editingFinished, so the line edits written here do not go back through their
// slots.
void TbxStitchTuningDlg::UpdateControls()
{
    const TbxStitchTuningManager *manager = Manager();
    m_geometry.Show(*manager);
    m_edStitchDistance->setText(QString::number(double(manager->GetStitchDistance()), 'f', 2));
    m_cbImageType->setCurrentIndex(manager->GetImageType());
    for (int i = 0; i < kCameras; ++i) {
        m_leftPoint[i]->setText(QString::number(manager->GetLeftPointX(i)));
        m_rightPoint[i]->setText(QString::number(manager->GetRightPointX(i)));
    }
    // The count is read from the field, not from the manager, so the geometry has to be shown
    // first.
    EnableOverlapControls(ReadInt(m_geometry.edCamera), true);
}

// Only inner edges can be edited. With a count of 3, the left points of images 1 and 2 and the
// right points of images 0 and 1 are enabled; fields of images past the count stay disabled.
void TbxStitchTuningDlg::EnableOverlapControls(int count, bool on)
{
    for (int i = 0; i < kCameras; ++i) {
        m_leftPoint[i]->setEnabled(on && i < count && i != 0);
        m_rightPoint[i]->setEnabled(on && i < count - 1);
    }
}

// Switches the inputs off for the length of a job and on again after it. The save button is not
// among them, because its state depends on whether there is a result.
void TbxStitchTuningDlg::EnableControls(bool on)
{
    // Export is switched with the others: a second job would share the manager's one configuration.
    std::vector<QWidget *> widgets = m_geometry.Editable();
    widgets.insert(widgets.end(), {m_edStitchDistance, m_btnStitch, m_btnLoadImage, m_btnLoadCal, m_cbLoadImage, m_btnExport});
    for (QWidget *widget : widgets)
        widget->setEnabled(on);
    // The point fields cannot simply follow the flag: switching on must keep the outer edges and
    // unused images disabled.
    EnableOverlapControls(ReadInt(m_geometry.edCamera), on);
}

// Keeps the rule that the last image ends at the output's right edge. With 3 cameras and a width
// of 3840, image 2 gets the right point 3840.
void TbxStitchTuningDlg::SetLastRightPoint()
{
    // The count field may hold text that has not been through its own slot yet, so the clamp keeps
    // the index inside m_rightPoint.
    const int last = std::clamp(ReadInt(m_geometry.edCamera), 2, kCameras) - 1;
    const int width = ReadInt(m_geometry.edDstWidth);
    m_rightPoint[last]->setText(QString::number(width));
    // Setting the text does not trigger the field's slot, so the manager has to be told
    // separately.
    Manager()->SetRightPointX(last, width);
}

// A new count changes which image is the last. Going from 4 to 3, image 2 takes the width as its
// right point, and that field is then disabled.
void TbxStitchTuningDlg::OnEdCameraEditingFinished()
{
    const int count = ClampField(m_geometry.edCamera, 2, kCameras);
    Manager()->SetCameraCount(count);
    SetLastRightPoint();
    EnableOverlapControls(count, true);
}

void TbxStitchTuningDlg::OnEdDstWidthEditingFinished()
{
    Manager()->SetDstWidth(ClampField(m_geometry.edDstWidth, 256, 16384));
    // The last right point equals the width, so it has to move along with it.
    SetLastRightPoint();
}

void TbxStitchTuningDlg::OnEdDstHeightEditingFinished() { Manager()->SetDstHeight(ClampField(m_geometry.edDstHeight, 256, 8192)); }
void TbxStitchTuningDlg::OnCbPrjModeCurrentIndexChanged(int index) { Manager()->SetPrjMode(index); }
void TbxStitchTuningDlg::OnEdCenterXEditingFinished() { Manager()->SetCenterX(ClampField(m_geometry.edCenterX, -16383, 16383)); }
void TbxStitchTuningDlg::OnEdCenterYEditingFinished() { Manager()->SetCenterY(ClampField(m_geometry.edCenterY, -16383, 16383)); }
void TbxStitchTuningDlg::OnEdFovXEditingFinished() { Manager()->SetFovX(ClampField(m_geometry.edFovX, 1000, 36000)); }
void TbxStitchTuningDlg::OnEdFovYEditingFinished() { Manager()->SetFovY(ClampField(m_geometry.edFovY, 1000, 18000)); }
// The three original angles and the three current ones share one symmetric range, -18000 to 18000.
void TbxStitchTuningDlg::OnEdOriYawEditingFinished() { Manager()->SetOriYaw(ClampField(m_geometry.edOriYaw, -kMaxAngle, kMaxAngle)); }
void TbxStitchTuningDlg::OnEdOriPitchEditingFinished() { Manager()->SetOriPitch(ClampField(m_geometry.edOriPitch, -kMaxAngle, kMaxAngle)); }
void TbxStitchTuningDlg::OnEdOriRollEditingFinished() { Manager()->SetOriRoll(ClampField(m_geometry.edOriRoll, -kMaxAngle, kMaxAngle)); }
void TbxStitchTuningDlg::OnEdYawEditingFinished() { Manager()->SetYaw(ClampField(m_geometry.edYaw, -kMaxAngle, kMaxAngle)); }
void TbxStitchTuningDlg::OnEdPitchEditingFinished() { Manager()->SetPitch(ClampField(m_geometry.edPitch, -kMaxAngle, kMaxAngle)); }
void TbxStitchTuningDlg::OnEdRollEditingFinished() { Manager()->SetRoll(ClampField(m_geometry.edRoll, -kMaxAngle, kMaxAngle)); }

void TbxStitchTuningDlg::OnEdStitchDistanceEditingFinished()
{
    double distance = 0;
    // When the text is refused, the manager's stored distance is put back, so the field does not
    // show a value that is not in use.
    if (!ReadDecimal(m_edStitchDistance, kMinDistance, kMaxDistance, distance)) {
        m_edStitchDistance->setText(QString::number(double(Manager()->GetStitchDistance()), 'f', 2));
        return;
    }
    distance = std::clamp(distance, kMinDistance, kMaxDistance);
    m_edStitchDistance->setText(QString::number(distance, 'f', 2));
    // The manager gets the distance before rounding: 2.718 is shown as 2.72 but stored as 2.718.
    Manager()->SetStitchDistance(float(distance));
}

// One slot serves all left fields and finds the image through sender(), so it has to be reached by
// a signal. A sender that is not in the list is ignored.
void TbxStitchTuningDlg::OnImgLeftPointXChanged()
{
    const int image = IndexOf(sender(), m_leftPoint);
    if (image < 0)
        return;
    // Limits the point to the output: with a width of 1920, 2500 becomes 1920 and -5 becomes 0.
    // The lower bound is applied last, so the result is not negative even if the width field is.
    const int value = std::max(std::min(ReadInt(m_leftPoint[image]), ReadInt(m_geometry.edDstWidth)), 0);
    m_leftPoint[image]->setText(QString::number(value));
    Manager()->SetLeftPointX(image, value);
}

// Works like the left slot, except that the last image's right point is held to the full width.
void TbxStitchTuningDlg::OnImgRightPointXChanged()
{
    const int image = IndexOf(sender(), m_rightPoint);
    if (image < 0)
        return;
    const int count = ReadInt(m_geometry.edCamera);
    const int width = ReadInt(m_geometry.edDstWidth);
    int value = ReadInt(m_rightPoint[image]);
    // With 3 cameras and a width of 3840, 3800 for image 2 brings the warning and becomes 3840,
    // while 4000 for image 1 is cut to 3840 without a message.
    if (image == count - 1 && value != width) {
        WarningBox(this, QStringLiteral("Img%1RightPointX need to be consistent with dstWidth.").arg(image));
        value = width;
    } else {
        value = std::min(value, width);
    }
    value = std::max(value, 0);
    m_rightPoint[image]->setText(QString::number(value));
    Manager()->SetRightPointX(image, value);
}

// The text comes from the manager, so call it directly after the manager's call or job that
// failed.
void TbxStitchTuningDlg::ShowError()
{
    ErrorBox(this, Manager()->TakeLastError());
}

// A cancelled dialog leaves the loaded cal file as it is. After that, the manager's flag and the
// label change together in both outcomes, so that the page and the configuration agree.
void TbxStitchTuningDlg::OnBtnLoadCalClicked()
{
    const QString path = ChooseFile(QStringLiteral(".cal"), QStringLiteral("Cal data Files (*.cal)"));
    if (path.isEmpty())
        return;
    if (Manager()->LoadCal(0, path)) {
        m_labLutFlag->setText(QStringLiteral("Cal Loaded"));
        // Draws the new text at once instead of waiting for the event loop, before the message box
        // opens.
        m_labLutFlag->repaint();
        Manager()->SetCalLoaded(true);
        InfoBox(this, QStringLiteral("Load cal file successfully"));
        return;
    }
    // The failed load removed the earlier copy: the page says so.
    Manager()->SetCalLoaded(false);
    m_labLutFlag->setText(QStringLiteral("without Cal"));
    ShowError();
}

// Both ways of loading images end here, so they share the same checks. The picture is shown last:
// a failure on the way returns false and leaves the label's earlier picture.
bool TbxStitchTuningDlg::LoadImageSlot(int slot, const QString &path)
{
    TbxStitchTuningManager *manager = Manager();
    if (!manager->LoadImage(slot, path)) {
        ShowError();
        return false;
    }
    // The size is known only once the image is loaded, which is why the source size is set after
    // LoadImage.
    StitchTuningCamera *camera = manager->GetCamera(slot);
    if (!manager->SetSrcSize(slot, camera->GetWidth(), camera->GetHeight())) {
        ShowError();
        return false;
    }
    // There is one type for the whole page, so the image loaded last decides it.
    manager->SetImageType(camera->GetFormat());
    UpdateControls();
    ShowScaled(m_labImage[slot], camera->GetImage());
    return true;
}

void TbxStitchTuningDlg::OnBtnLoadImageClicked()
{
    LoadInOrder(this, ChooseFiles(TbxStitch::kImageSuffixes, TbxStitch::kImageFilter, kCameras), "Image",
                [this](int slot, const QString &path) { return LoadImageSlot(slot, path); });
}

void TbxStitchTuningDlg::OnCbLoadImageCurrentIndexChanged(int index)
{
    LoadThroughBox(this, m_cbLoadImage, index, TbxStitch::kImageSuffixes, TbxStitch::kImageFilter, "Image",
                   [this](int slot, const QString &path) { return LoadImageSlot(slot, path); });
}

// Reads the fields as they stand and reports only the first problem, width before height.
bool TbxStitchTuningDlg::CheckDstSize()
{
    const auto warn = [this](const char *text) {
        WarningBox(this, QString::fromLatin1(text));
        return false;
    };
    // Comparing with 0 also catches negative odd numbers, whose remainder in C++ is -1.
    if (ReadInt(m_geometry.edDstWidth) % 2 != 0)
        return warn("DstWidth is not divisible by 2.");
    if (ReadInt(m_geometry.edDstHeight) % 2 != 0)
        return warn("DstHeight is not divisible by 2.");
    return true;
}

// Only the export asks for this; a stitch runs without it. The first odd value ends the check, so
// the user gets one box at a time.
bool TbxStitchTuningDlg::CheckOverlapPoints()
{
    // Bounds the loop by the number of point fields, whatever the count field holds.
    const int count = std::min(ReadInt(m_geometry.edCamera), kCameras);
    for (int i = 0; i < count; ++i) {
        // The left point is looked at first: with 101 and 1921 in image 1, the box names
        // Img1LeftPointX.
        const char *odd = ReadInt(m_leftPoint[i]) % 2 != 0 ? "Img%1LeftPointX is not divisible by 2."
                          : ReadInt(m_rightPoint[i]) % 2 != 0 ? "Img%1RightPointX is not divisible by 2."
                                                              : nullptr;
        if (odd) {
            WarningBox(this, QString::fromLatin1(odd).arg(i));
            return false;
        }
    }
    return true;
}

// Called before the manager's start call, so the busy state is already in place whenever the
// finish signal arrives. Each StartJob is matched by one EndJob or by the destructor.
void TbxStitchTuningDlg::StartJob()
{
    EnableControls(false);
    m_running = true;
    TbxStitchToolsManager::GetInstance()->IncreaseBusy();
}

// Leaves the controls disabled; the finish slots enable them after the outcome has been shown.
void TbxStitchTuningDlg::EndJob()
{
    m_running = false;
    TbxStitchToolsManager::GetInstance()->DecreaseBusy();
}

// The checks come before anything is changed, so a refused run leaves the earlier output on the
// page.
void TbxStitchTuningDlg::OnBtnStitchClicked()
{
    if (!CheckDstSize())
        return;
    if (!Manager()->CheckConfig()) {
        ShowError();
        return;
    }
    // The old picture must not pass for the new result. After a failed run the label stays empty
    // and saving stays off, as the failure path does not touch them.
    m_labOutPutImage->clear();
    m_labOutPutImage->setEnabled(false);
    m_btnSave->setEnabled(false);
    StartJob();
    Manager()->StartStitch();
}

// The busy state ends first, so it does not last while an error box waits for the user. The
// controls come back last, after the box is closed.
void TbxStitchTuningDlg::OnStitchFinish(bool result)
{
    EndJob();
    if (result) {
        ShowRunOutput(this, TbxStitch::kTuningOutput, m_outputImage, m_labOutPutImage, m_btnSave);
    } else {
        ShowError();
    }
    EnableControls(true);
}

void TbxStitchTuningDlg::OnBtnExportClicked()
{
    // The field checks come first, so the user is not asked for a folder that an odd value would
    // make useless.
    if (!CheckDstSize() || !CheckOverlapPoints())
        return;
    const QString folder = PickFolder();
    if (folder.isEmpty())
        return;
    // The folder is passed on before CheckConfig, so the check sees the configuration the export
    // will use.
    Manager()->SetLutFolder(folder);
    if (!Manager()->CheckConfig()) {
        ShowError();
        return;
    }
    // Cleared only once the export is certain to start; a refusal or a cancelled dialog keeps the
    // earlier points readable.
    m_textEditOverlap->clear();
    StartJob();
    Manager()->StartExport();
}

// Ends the job in the same order as OnStitchFinish, but lists the overlap points in place of a
// picture.
void TbxStitchTuningDlg::OnExportFinish(bool result)
{
    EndJob();
    if (result) {
        const int count = std::min(ReadInt(m_geometry.edCamera), kCameras);
        // Writes two lines per camera: a count of 3 gives six, from overlap_point[0][0].x to
        // overlap_point[2][1].x.
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < 2; ++j)
                m_textEditOverlap->append(QStringLiteral("overlap_point[%1][%2].x: %3").arg(i).arg(j).arg(Manager()->GetOverlapPointX(i, j)));
        }
        InfoBox(this, QStringLiteral("Export successfully!"));
    } else {
        ShowError();
    }
    EnableControls(true);
}

// Saves the image that OnStitchFinish handed to ShowRunOutput, not the scaled picture in the
// label.
void TbxStitchTuningDlg::OnBtnSaveClicked() { SaveResult(m_outputImage); }
