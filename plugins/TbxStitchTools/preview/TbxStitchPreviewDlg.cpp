/*
 * Builds the preview page in code and passes the user's edits and file choices to the one preview
 * manager, which holds the settings and cameras. The constructor creates the widgets and links the
 * on_ slots by name; Init then fills the fields and listens for the end of a run. Stitching checks
 * the configuration, locks the controls, raises the tool's busy count and starts the manager's
 * background run. OnStitchFinish undoes this and shows either the picture and frame rate or the
 * error.
 */
#include "preview/TbxStitchPreviewDlg.h"

#include "cameras/StitchPreviewCamera.h"
#include "common/StitchPageSupport.h"
#include "preview/TbxStitchPreviewManager.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchToolsManager.h"


#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace TbxStitchPage;

namespace {

// The label arrays in the header have six places, so this count must not exceed them.
constexpr int kCameras = TbxStitchPreviewManager::kCameras;

TbxStitchPreviewManager *Manager() { return TbxStitchPreviewManager::GetInstance(); }

QByteArray Numbered(const char *name, int i) { return QByteArray(name) + QByteArray::number(i); }

// The caption takes index 0, so camera i stands at index i + 1; the load slots subtract the 1
// again.
QStringList Numbered(const QString &first, const QString &name, int count)
{
    QStringList items{first};
    for (int i = 0; i < count; ++i)
        items << name + QString::number(i);
    return items;
}

} // namespace

TbxStitchPreviewDlg::TbxStitchPreviewDlg(QWidget *parent)
    : QWidget(parent)
{
    SetupForm();
}

// Once the page is gone, OnStitchFinish can no longer reach it, so a run still going has its busy
// count given back here.
TbxStitchPreviewDlg::~TbxStitchPreviewDlg()
{
    if (m_running)
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
}

void TbxStitchPreviewDlg::SetupForm()
{
    QHBoxLayout *row = ScrollContent(this, "TbxStitchPreviewDlg");
    row->addWidget(SetupSettings(row->parentWidget()));
    row->addWidget(SetupImages(row->parentWidget()), 1);
    // Matches slots named on_<object name>_<signal> to the child widgets, so it must follow their
    // creation. Changing an object name without its slot breaks the link at run time, not at
    // compile time.
    QMetaObject::connectSlotsByName(this);
}

QWidget *TbxStitchPreviewDlg::SetupSettings(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    auto *grid = new QGridLayout();
    int row = 0;
    m_geometry.AddRows(grid, box, row);
    // The row counter is captured by reference, so each call moves the next field one row down.
    const auto combo = [&](const char *caption, const char *name, const QStringList &items) {
        QComboBox *field = NewCombo(name, items, box);
        AddRow(grid, row++, caption, field);
        return field;
    };
    m_cbLutAccuracy = combo("LutAccuracy:", "cbLutAccuracy", {QStringLiteral("HIGH"), QStringLiteral("LOW")});
    m_cbImageType = combo("ImageType:", "cbImageType", {QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("PNG")});
    // Only displays the type of image 0. EnableControls leaves it out, so it stays disabled after
    // a run too.
    m_cbImageType->setEnabled(false);
    m_btnStitch = NewButton("Stitch", "btnStitch", box);
    grid->addWidget(m_btnStitch, row++, 0, 1, 2);
    column->addLayout(grid);
    m_labFps = NewLabel(QStringLiteral("Fps:"), box, "labFps");
    column->addWidget(m_labFps);
    column->addStretch();
    return box;
}

QWidget *TbxStitchPreviewDlg::SetupImages(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    auto *loads = new QHBoxLayout();
    m_btnLoadImage = NewButton("Load Images", "btnLoadImage", box);
    m_btnLoadLut = NewButton("Load LUTs", "btnLoadLut", box);
    m_cbLoadImage = NewCombo("cbLoadImage", Numbered(QStringLiteral("<Load Image>"), QStringLiteral("Image "), kCameras), box);
    m_cbLoadLut = NewCombo("cbLoadLut", Numbered(QStringLiteral("<Load LUT>"), QStringLiteral("LUT "), kCameras), box);
    // The element type is spelled out because buttons and combo boxes are different pointer types,
    // from which a plain braced list cannot be deduced.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_btnLoadImage, m_btnLoadLut, m_cbLoadImage, m_cbLoadLut})
        loads->addWidget(widget);
    column->addLayout(loads);
    auto *images = new QHBoxLayout();
    auto *flags = new QHBoxLayout();
    for (int i = 0; i < kCameras; ++i) {
        // The temporary name lives until the end of this statement, which covers the call that
        // reads it.
        m_labImage[i] = NewImageLabel(Numbered("labImage", i).constData(), box);
        images->addWidget(m_labImage[i]);
        m_labLutFlag[i] = NewLabel(QStringLiteral("without Lut"), box, Numbered("labLutFlag", i).constData());
        flags->addWidget(m_labLutFlag[i]);
    }
    column->addLayout(images);
    column->addLayout(flags);
    AddOutput(box, column, m_btnSave, m_labOutPutImage);
    m_labOutPutImage->setFixedSize(1141, 521);
    column->addStretch();
    return box;
}

void TbxStitchPreviewDlg::Init()
{
    m_labFps->hide();
    InitImageBackground();
    UpdateControls();
    // The signal is emitted on a pool thread, so Qt queues it and the slot runs on the page's own
    // thread. Call Init once: a second connection would run the slot twice per run and lower the
    // busy count twice.
    connect(Manager(), SIGNAL(MessageAvsStitchFinish(bool)), this, SLOT(OnStitchFinish(bool)));
}

void TbxStitchPreviewDlg::InitImageBackground()
{
    std::vector<QLabel *> labels(m_labImage.begin(), m_labImage.end());
    labels.push_back(m_labOutPutImage);
    GreyBackground(labels);
}

void TbxStitchPreviewDlg::UpdateControls()
{
    const TbxStitchPreviewManager *manager = Manager();
    m_geometry.Show(*manager);
    m_cbLutAccuracy->setCurrentIndex(manager->GetLutAccuracy());
    const int type = manager->GetImageType();
    // Types 1 to 3 map to entries 0 to 2, so type 2 selects "JPG"; another value selects no entry.
    m_cbImageType->setCurrentIndex(type >= 1 && type <= 3 ? type - 1 : -1);
}

void TbxStitchPreviewDlg::EnableControls(bool on)
{
    std::vector<QWidget *> widgets = m_geometry.Editable();
    // The Save button is not in this list: on_btnStitch_clicked disables it, and after a failed
    // run it stays disabled.
    widgets.insert(widgets.end(), {m_cbLutAccuracy, m_btnStitch, m_btnLoadImage, m_btnLoadLut, m_cbLoadImage, m_cbLoadLut});
    for (QWidget *widget : widgets)
        widget->setEnabled(on);
}

// The manager keeps each value within its range; the field keeps the typed text.
void TbxStitchPreviewDlg::on_edCamera_editingFinished() { Manager()->SetCameraCount(ReadInt(m_geometry.edCamera)); }
// Typing 100 here stores 256, the smallest width, while the field goes on showing 100.
void TbxStitchPreviewDlg::on_edDstWidth_editingFinished() { Manager()->SetDstWidth(ReadInt(m_geometry.edDstWidth)); }
void TbxStitchPreviewDlg::on_edDstHeight_editingFinished() { Manager()->SetDstHeight(ReadInt(m_geometry.edDstHeight)); }
void TbxStitchPreviewDlg::on_cbPrjMode_currentIndexChanged(int index) { Manager()->SetPrjMode(index); }
void TbxStitchPreviewDlg::on_edCenterX_editingFinished() { Manager()->SetCenterX(ReadInt(m_geometry.edCenterX)); }
void TbxStitchPreviewDlg::on_edCenterY_editingFinished() { Manager()->SetCenterY(ReadInt(m_geometry.edCenterY)); }
void TbxStitchPreviewDlg::on_edFovX_editingFinished() { Manager()->SetFovX(ReadInt(m_geometry.edFovX)); }

void TbxStitchPreviewDlg::on_edFovY_editingFinished()
{
    // Read unsigned: a negative or huge number gives 0 or a value above the range.
    const unsigned fov = ReadUInt(m_geometry.edFovY);
    // Limited before the cast: 4000000000 would become a negative int, which SetFovY would raise
    // to 1000 instead of lowering to 18000.
    Manager()->SetFovY(fov > 18000u ? 18000 : int(fov));
}

void TbxStitchPreviewDlg::on_edOriYaw_editingFinished() { Manager()->SetOriYaw(ReadInt(m_geometry.edOriYaw)); }
void TbxStitchPreviewDlg::on_edOriPitch_editingFinished() { Manager()->SetOriPitch(ReadInt(m_geometry.edOriPitch)); }
void TbxStitchPreviewDlg::on_edOriRoll_editingFinished() { Manager()->SetOriRoll(ReadInt(m_geometry.edOriRoll)); }
void TbxStitchPreviewDlg::on_edYaw_editingFinished() { Manager()->SetYaw(ReadInt(m_geometry.edYaw)); }
void TbxStitchPreviewDlg::on_edPitch_editingFinished() { Manager()->SetPitch(ReadInt(m_geometry.edPitch)); }
void TbxStitchPreviewDlg::on_edRoll_editingFinished() { Manager()->SetRoll(ReadInt(m_geometry.edRoll)); }
void TbxStitchPreviewDlg::on_cbLutAccuracy_currentIndexChanged(int index) { Manager()->SetLutAccuracy(index); }

void TbxStitchPreviewDlg::ShowError()
{
    // Taking the text also empties it, so one error is not shown again for a later failure.
    ErrorBox(this, Manager()->TakeLastError());
}

// A file that fails to load is reported but still returns true, so that a batch goes on with the
// next camera.
bool TbxStitchPreviewDlg::LoadImageIndex(int index, const QString &path)
{
    TbxStitchPreviewManager *manager = Manager();
    if (!manager->LoadImage(index, path)) {
        ShowError();
        return true;
    }
    StitchPreviewCamera *camera = manager->GetCamera(index);
    // Image 0 sets the source size and image type for the whole run. The other images are not
    // compared with them here but in the manager's CheckConfig, when stitching starts.
    if (index == 0) {
        if (!manager->SetSrcSize(camera->GetWidth(), camera->GetHeight())) {
            ShowError();
            return false;
        }
        manager->SetImageType(camera->GetFormat());
        UpdateControls();
    }
    ShowScaled(m_labImage[index], camera->GetImage());
    return true;
}

void TbxStitchPreviewDlg::on_btnLoadImage_clicked()
{
    const std::vector<QString> files = ChooseFiles(TbxStitch::kImageSuffixes, TbxStitch::kImageFilter, kCameras);
    // The position in the list is the camera index: the first file goes to camera 0. A false
    // result ends the batch, because the later images depend on the size taken from image 0.
    for (size_t i = 0; i < files.size(); ++i) {
        if (!LoadImageIndex(int(i), files[i]))
            return;
    }
}

void TbxStitchPreviewDlg::on_cbLoadImage_currentIndexChanged(int index)
{
    // Index 0 is the caption. The reset at the end of this slot triggers the slot again with 0,
    // and that call ends here.
    if (index <= 0)
        return;
    const QString path = ChooseFile(TbxStitch::kImageSuffixes, TbxStitch::kImageFilter);
    if (!path.isEmpty())
        LoadImageIndex(index - 1, path);
    // Going back to the caption lets the same camera be chosen twice in a row, since the signal
    // comes only when the index changes.
    m_cbLoadImage->setCurrentIndex(0);
}

void TbxStitchPreviewDlg::LoadLutIndex(int index, const QString &path)
{
    // A failed LUT leaves the flag's text as it was, and the batch goes on with the next file.
    if (!Manager()->LoadLut(index, path)) {
        ShowError();
        return;
    }
    m_labLutFlag[index]->setText(QStringLiteral("LUT Loaded"));
    // Painted at once, because a batch of loads keeps the event loop from running until it ends.
    m_labLutFlag[index]->repaint();
}

void TbxStitchPreviewDlg::on_btnLoadLut_clicked()
{
    const std::vector<QString> files = ChooseFiles(TbxStitch::kLutSuffix, TbxStitch::kLutFilter, kCameras);
    for (size_t i = 0; i < files.size(); ++i)
        LoadLutIndex(int(i), files[i]);
}

void TbxStitchPreviewDlg::on_cbLoadLut_currentIndexChanged(int index)
{
    if (index <= 0)
        return;
    const QString path = ChooseFile(TbxStitch::kLutSuffix, TbxStitch::kLutFilter);
    if (!path.isEmpty())
        LoadLutIndex(index - 1, path);
    // Returns to the caption for the same reason as in the image list.
    m_cbLoadLut->setCurrentIndex(0);
}

void TbxStitchPreviewDlg::on_btnStitch_clicked()
{
    // Checked before anything is locked, so a refused start leaves the page usable and the last
    // result on show.
    if (!Manager()->CheckConfig()) {
        ShowError();
        return;
    }
    EnableControls(false);
    m_labFps->hide();
    m_labOutPutImage->clear();
    m_labOutPutImage->setEnabled(false);
    m_btnSave->setEnabled(false);
    // The flag and the busy count go up together before the run starts. Exactly one of
    // OnStitchFinish and the destructor takes them down.
    m_running = true;
    TbxStitchToolsManager::GetInstance()->IncreaseBusy();
    Manager()->StartStitch();
}

void TbxStitchPreviewDlg::OnStitchFinish(bool result)
{
    // Cleared along with the busy count, so the destructor does not lower it a second time.
    m_running = false;
    TbxStitchToolsManager::GetInstance()->DecreaseBusy();
    if (result) {
        // Two decimals: 29.976 reads "Fps:29.98(in 600MHz)".
        m_labFps->setText(QStringLiteral("Fps:%1(in 600MHz)").arg(Manager()->GetFps(), 0, 'f', 2));
        m_labFps->show();
        ShowRunOutput(this, TbxStitch::kPreviewOutput, m_outputImage, m_labOutPutImage, m_btnSave);
    } else {
        ShowError();
    }
    // Reached after success and failure alike, otherwise a failed run would leave the page locked.
    EnableControls(true);
}

void TbxStitchPreviewDlg::on_btnSave_clicked() { SaveResult(m_outputImage); }
