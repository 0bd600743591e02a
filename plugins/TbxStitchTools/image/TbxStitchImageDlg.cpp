/*
 * Lets the user load an image and a LUT per slot, edit the seams between neighbouring images, run
 * the stitch and save the result. The configuration lives in the TbxStitchImageManager singleton:
 * edits are pushed into it as they finish, and UpdateControls copies its values back into the
 * fields. A run passes the page's checks and then the manager's, locks the controls and raises the
 * tool's busy count; the manager's finish signal undoes both. That signal is connected in Init and
 * not in the constructor, so Init has to run before the first stitch.
 */
#include "image/TbxStitchImageDlg.h"

#include "cameras/StitchImageCamera.h"
#include "common/StitchPageSupport.h"
#include "image/TbxStitchImageManager.h"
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

constexpr int kSlots = TbxStitchImageManager::kSlots;
constexpr int kSeams = TbxStitchImageManager::kSeams;
// Upper limit of the three seam fields, handed to ClampField.
constexpr int kMaxValue = 8192;

TbxStitchImageManager *Manager() { return TbxStitchImageManager::GetInstance(); }

// Numbered("labImage", 2) gives "labImage2". The array is a temporary, so a constData() taken from
// it holds only until the end of the calling statement.
QByteArray Numbered(const char *name, int i) { return QByteArray(name) + QByteArray::number(i); }

} // namespace

TbxStitchImageDlg::TbxStitchImageDlg(QWidget *parent)
    : QWidget(parent)
{
    // The widgets must exist before ConnectForm, which uses their pointers.
    SetupForm();
    ConnectForm();
}

TbxStitchImageDlg::~TbxStitchImageDlg()
{
    // A run's end never reaches a deleted page: it gives the busy count back itself.
    if (m_running)
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
}

void TbxStitchImageDlg::SetupForm()
{
    QHBoxLayout *row = ScrollContent(this, "TbxStitchImageDlg");
    row->addWidget(SetupSettings(row->parentWidget()));
    // The stretch of 1 gives spare width to the image side; the settings side has none.
    row->addWidget(SetupImages(row->parentWidget()), 1);
}

// Lays the settings out in one grid: captions in column 0, slot i in column i + 1, with row
// running down through all the groups. It must run only once, because the field vectors are filled
// by appending.
QWidget *TbxStitchImageDlg::SetupSettings(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    auto *grid = new QGridLayout();
    for (int i = 0; i < kSlots; ++i)
        grid->addWidget(NewLabel(QStringLiteral("Image%1").arg(i), box), 0, i + 1);
    // Each entry points at the member vector that its row fills. Appending in slot order makes the
    // vector index equal to the slot, which the rest of the page relies on. These size fields have
    // no editing slot: loading an image or a LUT fills them.
    const struct {
        const char *caption;
        const char *name;
        std::vector<QLineEdit *> *fields;
    } slotRows[] = {{"SrcWidth", "ldtSrcWidth", &m_ldtSrcWidth},
                    {"SrcHeight", "ldtSrcHeight", &m_ldtSrcHeight},
                    {"TransformWidth", "ldtTransformWidth", &m_ldtTransformWidth},
                    {"TransformHeight", "ldtTransformHeight", &m_ldtTransformHeight}};
    int row = 1;
    for (const auto &slotRow : slotRows) {
        grid->addWidget(NewLabel(QString::fromLatin1(slotRow.caption), box), row, 0);
        for (int i = 0; i < kSlots; ++i) {
            slotRow.fields->push_back(NewEdit(Numbered(slotRow.name, i).constData(), box, false));
            grid->addWidget(slotRow.fields->back(), row, i + 1);
        }
        ++row;
    }
    grid->addWidget(NewLabel(QStringLiteral("Lut CellSize"), box), row, 0);
    for (int i = 0; i < kSlots; ++i) {
        // The items stand in the order of the LUT's cell-size index (0 is 16 pixels, 4 is 256), so
        // ShowLut can use that index as the item number. The box stays disabled because the value
        // comes from the LUT file.
        m_cbxLutCellSize[i] = NewCombo(Numbered("cbxLutCellSize", i).constData(),
                                       {QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64"),
                                        QStringLiteral("128"), QStringLiteral("256")}, box);
        m_cbxLutCellSize[i]->setEnabled(false);
        grid->addWidget(m_cbxLutCellSize[i], row, i + 1);
    }
    ++row;
    m_edCamera = NewEdit("edCamera", box);
    grid->addWidget(NewLabel(QStringLiteral("Camera"), box), row, 0);
    grid->addWidget(m_edCamera, row++, 1);
    // The item number goes to the manager unchanged as the stitch mode, so the order of the items
    // must match the manager's values.
    m_cbxStitchMode = NewCombo("cbxStitchMode", {QStringLiteral("STITCH_BLEND"), QStringLiteral("STITCH_STIFF")}, box);
    grid->addWidget(NewLabel(QStringLiteral("StitchMode"), box), row, 0);
    grid->addWidget(m_cbxStitchMode, row++, 1);
    // The seam fields form a staircase: seam k's in the column of image k.
    for (int k = 0; k < kSeams; ++k) {
        const struct {
            const char *name;
            std::vector<QLineEdit *> *fields;
        } seamRows[] = {{"OverlapPointX", &m_ldtOverlapPointX},
                        {"BlendPositionX", &m_ldtBlendPositionX},
                        {"BlendRange", &m_ldtBlendRange}};
        for (const auto &seamRow : seamRows) {
            grid->addWidget(NewLabel(QString::fromLatin1(Numbered(seamRow.name, k)), box), row, 0);
            // For seam 1 of the first row this builds the object name "ldtOverlapPointX1".
            seamRow.fields->push_back(NewEdit(Numbered((QByteArray("ldt") + seamRow.name).constData(), k).constData(), box));
            grid->addWidget(seamRow.fields->back(), row++, k + 1);
        }
    }
    m_ldtDstWidth = NewEdit("ldtDstWidth", box, false);
    grid->addWidget(NewLabel(QStringLiteral("DstWidth"), box), row, 0);
    grid->addWidget(m_ldtDstWidth, row++, 1);
    m_ldtDstHeight = NewEdit("ldtDstHeight", box, false);
    grid->addWidget(NewLabel(QStringLiteral("DstHeight"), box), row, 0);
    grid->addWidget(m_ldtDstHeight, row++, 1);
    column->addLayout(grid);
    m_btnStitch = NewButton("Stitch", "btnStitch", box);
    column->addWidget(m_btnStitch);
    column->addStretch();
    return box;
}

QWidget *TbxStitchImageDlg::SetupImages(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    auto *loads = new QHBoxLayout();
    m_btnLoadImage = NewButton("Load Images", "btnLoadImage", box);
    m_btnLoadLut = NewButton("Load LUTs", "btnLoadLut", box);
    // Item 0 is only the prompt, so slot k sits at item k + 1; the LUT box below is built the same
    // way.
    m_cbLoadImage = NewCombo("cbLoadImage", {QStringLiteral("<Load Image>"), QStringLiteral("Image 0"), QStringLiteral("Image 1"),
                                             QStringLiteral("Image 2"), QStringLiteral("Image 3")}, box);
    m_cbLoadLut = NewCombo("cbLoadLut", {QStringLiteral("<Load LUT>"), QStringLiteral("LUT 0"), QStringLiteral("LUT 1"),
                                         QStringLiteral("LUT 2"), QStringLiteral("LUT 3")}, box);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_btnLoadImage, m_btnLoadLut, m_cbLoadImage, m_cbLoadLut})
        loads->addWidget(widget);
    column->addLayout(loads);
    auto *images = new QHBoxLayout();
    auto *flags = new QHBoxLayout();
    for (int i = 0; i < kSlots; ++i) {
        m_labImage[i] = NewImageLabel(Numbered("labImage", i).constData(), box);
        images->addWidget(m_labImage[i]);
        m_labLutFlag[i] = NewLabel(QStringLiteral("without Lut"), box, Numbered("labLutFlag", i).constData());
        m_labLutFlag[i]->setFixedHeight(12);
        flags->addWidget(m_labLutFlag[i]);
    }
    column->addLayout(images);
    column->addLayout(flags);
    // Sets both members, so the output label can be sized only after this call.
    AddOutput(box, column, m_btnSave, m_labOutPutImage);
    m_labOutPutImage->setFixedSize(1141, 521);
    column->addStretch();
    return box;
}

// These connections are looked up by name at run time: renaming a slot without changing its string
// here still compiles, but the control then does nothing. All seams of a kind share one slot,
// which finds its seam from the sender.
void TbxStitchImageDlg::ConnectForm()
{
    for (int k = 0; k < kSeams; ++k) {
        connect(m_ldtOverlapPointX[k], SIGNAL(editingFinished()), this, SLOT(OnLdtOverlapPointXEditingFinished()));
        connect(m_ldtBlendPositionX[k], SIGNAL(editingFinished()), this, SLOT(OnLdtBlendPositionXEditingFinished()));
        connect(m_ldtBlendRange[k], SIGNAL(editingFinished()), this, SLOT(OnLdtBlendRangeEditingFinished()));
    }
    connect(m_edCamera, SIGNAL(editingFinished()), this, SLOT(OnEdCameraEditingFinished()));
    connect(m_cbxStitchMode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnStitchModeCurrentIndexChanged(int)));
    connect(m_cbLoadImage, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbLoadImageCurrentIndexChanged(int)));
    connect(m_cbLoadLut, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbLoadLutCurrentIndexChanged(int)));
    connect(m_btnLoadImage, SIGNAL(clicked()), this, SLOT(OnBtnLoadImageClicked()));
    connect(m_btnLoadLut, SIGNAL(clicked()), this, SLOT(OnBtnLoadLutClicked()));
    connect(m_btnStitch, SIGNAL(clicked()), this, SLOT(OnBtnStitchClicked()));
    connect(m_btnSave, SIGNAL(clicked()), this, SLOT(OnBtnSaveClicked()));
}

// Meant to be called once per page: a second call would connect the finish signal again, and each
// run's end would then lower the busy count twice.
void TbxStitchImageDlg::Init()
{
    InitImageBackground();
    UpdateControls();
    connect(Manager(), SIGNAL(MessageAvsStitchFinish(bool)), this, SLOT(OnStitchFinish(bool)));
}

void TbxStitchImageDlg::InitImageBackground()
{
    std::vector<QLabel *> labels(m_labImage.begin(), m_labImage.end());
    labels.push_back(m_labOutPutImage);
    GreyBackground(labels);
}

// Setting the texts does not emit editingFinished, so nothing is written back from the edits. The
// mode box does emit on a change of index, which merely hands the manager the value just read from
// it.
void TbxStitchImageDlg::UpdateControls()
{
    for (int k = 0; k < kSeams; ++k) {
        m_ldtOverlapPointX[k]->setText(QString::number(Manager()->GetOverlapPointX(k)));
        m_ldtBlendPositionX[k]->setText(QString::number(Manager()->GetBlendPositionX(k)));
        m_ldtBlendRange[k]->setText(QString::number(Manager()->GetBlendRange(k)));
    }
    EnableSeamControls(Manager()->GetCameraCount(), true);
    m_edCamera->setText(QString::number(Manager()->GetCameraCount()));
    m_cbxStitchMode->setCurrentIndex(Manager()->GetStitchMode());
}

void TbxStitchImageDlg::EnableSeamControls(int count, bool on)
{
    for (int k = 0; k < kSeams; ++k) {
        // A number of cameras has one seam fewer: with 3 cameras seams 0 and 1 are used. Seams
        // beyond that stay disabled even when on is true.
        const bool used = k <= count - 2;
        for (QLineEdit *field : {m_ldtOverlapPointX[k], m_ldtBlendPositionX[k], m_ldtBlendRange[k]})
            field->setEnabled(used && on);
    }
}

void TbxStitchImageDlg::EnableControls(bool on)
{
    // The seam fields go through the camera count, so unlocking the page does not open seams that
    // the count leaves out. The save button is not handled here, as it depends on there being a
    // result.
    EnableSeamControls(ReadInt(m_edCamera), on);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_edCamera, m_cbxStitchMode, m_btnStitch, m_btnLoadImage,
                                                            m_btnLoadLut, m_cbLoadImage, m_cbLoadLut})
        widget->setEnabled(on);
}

void TbxStitchImageDlg::OnLdtOverlapPointXEditingFinished()
{
    // A sender that is not among the fields gives a negative index and is ignored. Only the range
    // is set here; CheckParameters tests for even values before a run.
    const int seam = IndexOf(sender(), m_ldtOverlapPointX);
    if (seam >= 0)
        Manager()->SetOverlapPointX(ClampField(m_ldtOverlapPointX[seam], 2, kMaxValue), seam);
}

void TbxStitchImageDlg::OnLdtBlendPositionXEditingFinished()
{
    const int seam = IndexOf(sender(), m_ldtBlendPositionX);
    // Unlike the overlap and the blend range, which start at 2, a blend position may be 0.
    if (seam >= 0)
        Manager()->SetBlendPositionX(ClampField(m_ldtBlendPositionX[seam], 0, kMaxValue), seam);
}

void TbxStitchImageDlg::OnLdtBlendRangeEditingFinished()
{
    const int seam = IndexOf(sender(), m_ldtBlendRange);
    if (seam >= 0)
        Manager()->SetBlendRange(ClampField(m_ldtBlendRange[seam], 2, kMaxValue), seam);
}

void TbxStitchImageDlg::OnEdCameraEditingFinished()
{
    // The lower limit of 2 means that there is at least one seam.
    const int count = ClampField(m_edCamera, 2, kSlots);
    Manager()->SetCameraCount(count);
    EnableSeamControls(count, true);
}

void TbxStitchImageDlg::OnStitchModeCurrentIndexChanged(int index) { Manager()->SetStitchMode(index); }

// Shared by the button and the combo box, so both ways of loading behave alike; the result tells
// the calling helper whether the slot was loaded. When the manager refuses the size, the slot's
// fields and preview keep their earlier content.
bool TbxStitchImageDlg::LoadImageSlot(int slot, const QString &path)
{
    TbxStitchImageManager *manager = Manager();
    if (!manager->LoadImage(slot, path)) {
        ErrorBox(this, manager->TakeLastError());
        return false;
    }
    StitchImageCamera *camera = manager->GetCamera(slot);
    if (!manager->SetSrcSize(camera->GetWidth(), camera->GetHeight(), slot)) {
        ErrorBox(this, manager->TakeLastError());
        return false;
    }
    // The size is read back from the manager and not from the camera, so the fields show what the
    // run will use.
    m_ldtSrcWidth[slot]->setText(QString::number(manager->GetSrcWidth(slot)));
    m_ldtSrcHeight[slot]->setText(QString::number(manager->GetSrcHeight(slot)));
    // The type is set without a slot, so the image loaded last decides it for the manager as a
    // whole.
    manager->SetImageType(camera->GetFormat());
    ShowScaled(m_labImage[slot], camera->GetImage());
    return true;
}

void TbxStitchImageDlg::OnBtnLoadImageClicked()
{
    LoadInOrder(this, ChooseFiles(TbxStitch::kImageSuffixes, TbxStitch::kImageFilter, kSlots), "Image",
                [this](int slot, const QString &path) { return LoadImageSlot(slot, path); });
}

void TbxStitchImageDlg::OnCbLoadImageCurrentIndexChanged(int index)
{
    LoadThroughBox(this, m_cbLoadImage, index, TbxStitch::kImageSuffixes, TbxStitch::kImageFilter, "Image",
                   [this](int slot, const QString &path) { return LoadImageSlot(slot, path); });
}

bool TbxStitchImageDlg::LoadLutSlot(int slot, const QString &path)
{
    if (!Manager()->LoadLut(slot, path)) {
        ErrorBox(this, Manager()->TakeLastError());
        return false;
    }
    ShowLut(slot);
    return true;
}

// Copies the loaded LUT's description from the manager into the disabled box and the size fields.
// The transform sizes shown here are what CheckParameters and ShowOutputSize later read, so they
// must be set on each load.
void TbxStitchImageDlg::ShowLut(int slot)
{
    const stitch_lut_info &lut = Manager()->GetLutInfo(slot);
    m_labLutFlag[slot]->setText(QStringLiteral("LUT Loaded"));
    // Paints at once instead of waiting for the event loop, so the flag can appear while further
    // LUTs are still being loaded.
    m_labLutFlag[slot]->repaint();
    m_ldtTransformWidth[slot]->setText(QString::number(lut.width));
    m_ldtTransformHeight[slot]->setText(QString::number(lut.height));
    m_cbxLutCellSize[slot]->setCurrentIndex(int(lut.cell_size_index));
}

void TbxStitchImageDlg::OnBtnLoadLutClicked()
{
    LoadInOrder(this, ChooseFiles(TbxStitch::kLutSuffix, TbxStitch::kLutFilter, kSlots), "Lut",
                [this](int slot, const QString &path) { return LoadLutSlot(slot, path); });
}

void TbxStitchImageDlg::OnCbLoadLutCurrentIndexChanged(int index)
{
    // A failed load keeps the chosen item.
    LoadThroughBox(this, m_cbLoadLut, index, TbxStitch::kLutSuffix, TbxStitch::kLutFilter, "Lut",
                   [this](int slot, const QString &path) { return LoadLutSlot(slot, path); }, false);
}

// Works on the texts of the fields and stops at the first fault with a warning. Only what the
// camera count uses is tested: with 3 cameras, slots 0 to 2 and seams 0 and 1.
bool TbxStitchImageDlg::CheckParameters()
{
    const int count = ReadInt(m_edCamera);
    const auto warn = [this](const QString &text) {
        WarningBox(this, text);
        return false;
    };
    // The count comes from an edit, so the second bound keeps the index inside the slots whatever
    // the text says. Slot 0 is the reference height.
    for (int i = 0; i < count && i < kSlots; ++i) {
        if (ReadInt(m_ldtTransformHeight[i]) != ReadInt(m_ldtTransformHeight[0]))
            return warn(QStringLiteral("TransformHeight must be consistent."));
    }
    for (int k = 0; k <= count - 2 && k < kSeams; ++k) {
        if (ReadInt(m_ldtOverlapPointX[k]) % 2 != 0)
            return warn(QStringLiteral("OverlapPointX%1 is not divisible by 2.").arg(k));
        if (ReadInt(m_ldtBlendPositionX[k]) % 2 != 0)
            return warn(QStringLiteral("BlendPositionX%1 is not divisible by 2.").arg(k));
        if (ReadInt(m_ldtBlendRange[k]) % 2 != 0)
            return warn(QStringLiteral("BlendRange%1 is not divisible by 2.").arg(k));
    }
    return true;
}

void TbxStitchImageDlg::OnBtnStitchClicked()
{
    // Both checks come before anything is locked or counted, so leaving early needs no clean-up.
    if (!CheckParameters())
        return;
    if (!Manager()->CheckConfig()) {
        ErrorBox(this, Manager()->TakeLastError());
        return;
    }
    EnableControls(false);
    // Removes the previous result from view. EnableControls does not bring the save button back;
    // that is left to the display of a successful result.
    m_labOutPutImage->clear();
    m_labOutPutImage->setEnabled(false);
    m_btnSave->setEnabled(false);
    // The flag and the busy count are set before the start, so that the finish handler and the
    // destructor find them in place however soon the run ends.
    m_running = true;
    TbxStitchToolsManager::GetInstance()->IncreaseBusy();
    Manager()->StartStitch();
}

// Adds the transform widths and takes off one overlap per seam: three images of 1920 with overlaps
// of 128 and 128 give 5760 - 256 = 5504. The height of slot 0 stands for all, since
// CheckParameters required equal heights.
void TbxStitchImageDlg::ShowOutputSize()
{
    const int count = ReadInt(m_edCamera);
    int width = 0;
    for (int i = 0; i < count && i < kSlots; ++i)
        width += ReadInt(m_ldtTransformWidth[i]);
    for (int k = 0; k <= count - 2 && k < kSeams; ++k)
        width -= ReadInt(m_ldtOverlapPointX[k]);
    m_ldtDstWidth->setText(QString::number(width));
    m_ldtDstHeight->setText(QString::number(ReadInt(m_ldtTransformHeight[0])));
}

void TbxStitchImageDlg::OnStitchFinish(bool result)
{
    // The flag falls together with the busy count before a message can open; otherwise a page
    // deleted in the meantime would give the count back a second time.
    m_running = false;
    TbxStitchToolsManager::GetInstance()->DecreaseBusy();
    if (!result) {
        ErrorBox(this, Manager()->TakeLastError());
    } else {
        // m_resultImage keeps the picture for the save button. The size is worked out from the
        // fields, which still hold the run's values because the controls are unlocked only
        // afterwards.
        ShowRunOutput(this, TbxStitch::kImageOutput, m_resultImage, m_labOutPutImage, m_btnSave, [this] { ShowOutputSize(); });
    }
    // Reached after success and failure alike, so a failed run can be corrected and started again.
    EnableControls(true);
}

void TbxStitchImageDlg::OnBtnSaveClicked() { SaveResult(m_resultImage); }
