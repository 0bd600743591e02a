/*
 * Builds the YUV options form in code and edits a copy of the caller's head through it. Sizes
 * reach that copy when a size field is left or a quick size is picked, while the three other
 * choices are read from their combos on OK. OK checks that both sizes are even, applies the copy
 * to the file and closes only when the file is then valid. Cancel applies nothing itself, but
 * sizes already edited stay in the copy.
 */
#include "options/TbxYuvOptionsDlg.h"

#include "file/TbxYuvFile.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace TbxYuv {

namespace {

constexpr quint32 kMinSize = 120;
constexpr quint32 kMaxSize = 8192;

// In the order of the cbQuickReso entries after the prompt: entry n is element n - 1, so entry 5
// is 2592 x 1944.
const QSize kQuickSizes[] = {{1280, 720}, {1920, 1080}, {2048, 1536}, {2592, 1520}, {2592, 1944}, {3840, 2160}};

// The context is fixed to the dialog's class name, so texts from the free helpers below and from
// the members are looked up in one place.
QString Tr(const char *text) { return QCoreApplication::translate("TbxYuvOptionsDlg", text); }

QComboBox *Combo(QWidget *parent, const char *name, std::initializer_list<const char *> items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (const char *item : items)
        combo->addItem(Tr(item));
    return combo;
}

QLineEdit *LineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TbxYuvOptionsDlg::TbxYuvOptionsDlg(QWidget *parent, TbxYuvFile *yuvFile, const TbxYUVData::YUVHead &startOptions)
    : QDialog(parent)
    , options(startOptions)
    , file(yuvFile)
{
    SetupForm();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    FillControls();
    // Connects the on_<object name>_<signal> slots by the object names given in SetupForm, so a
    // renamed control needs a renamed slot. It runs after FillControls, which keeps the first
    // filling from calling the slots.
    QMetaObject::connectSlotsByName(this);
}

void TbxYuvOptionsDlg::SetupForm()
{
    setObjectName(QStringLiteral("TbxYuvOptionsDlg"));
    setWindowTitle(Tr("YUV Options"));
    setFixedSize(598, 210);

    auto *column = new QVBoxLayout(this);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(Tr("File Path:"), this));
    edFilePath = LineEdit(this, "edFilePath");
    pathRow->addWidget(edFilePath);
    column->addLayout(pathRow);

    auto *group = new QGroupBox(Tr("Options"), this);
    auto *grid = new QGridLayout(group);
    edWidth = LineEdit(group, "edWidth");
    edHeight = LineEdit(group, "edHeight");
    cbQuickReso = Combo(group, "cbQuickReso",
                        {"<Quick Select>", "1280 x 720", "1920 x 1080", "2048 x 1536", "2592 x 1520", "2592 x 1944",
                         "3840 x 2160"});
    // In this combo and the next two the index of an entry is the value stored in the head, so
    // their order is part of the data: SEMIPLANAR_420 must stay at 3.
    cbBits = Combo(group, "cbBits", {"8 bits", "10 bits"});
    cbPixelType = Combo(group, "cbPixelType", {"PLANAR_422", "PLANAR_420", "SEMIPLANAR_422", "SEMIPLANAR_420", "YUV_400"});
    cbVideoType = Combo(group, "cbVideoType", {"LINEAR", "64 x 16", "16 x 8", "LINEAR_DISCRETE"});
    grid->addWidget(new QLabel(Tr("Resolution (W * H):"), group), 0, 0);
    grid->addWidget(edWidth, 0, 1);
    grid->addWidget(new QLabel(Tr(" x"), group), 0, 2);
    grid->addWidget(edHeight, 0, 3);
    grid->addWidget(cbQuickReso, 0, 4);
    grid->addWidget(new QLabel(Tr("BitWidth:"), group), 1, 0);
    grid->addWidget(cbBits, 1, 1);
    grid->addWidget(new QLabel(Tr("PixelType:"), group), 1, 2);
    grid->addWidget(cbPixelType, 1, 3);
    grid->addWidget(new QLabel(Tr("VideoType:"), group), 2, 0);
    grid->addWidget(cbVideoType, 2, 1);
    column->addWidget(group);

    auto *buttons = new QHBoxLayout;
    chkApplyAll = new QCheckBox(Tr("Apply to all unresolved YUV files"), this);
    chkApplyAll->setObjectName(QStringLiteral("chkApplyAll"));
    auto *ok = new QPushButton(Tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnKO"));
    // Enter in a size field would otherwise click an auto-default button of the dialog as well as
    // end the edit.
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(Tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(chkApplyAll);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // Fixed, and as large as its texts need where the fonts need more.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

void TbxYuvOptionsDlg::FillControls()
{
    edFilePath->setText(file ? file->GetFileName() : QString());
    cbQuickReso->setCurrentIndex(0);
    cbPixelType->setCurrentIndex(int(options.pixelFormat));
    cbBits->setCurrentIndex(int(options.bitDepth));
    cbVideoType->setCurrentIndex(int(options.compactMode));
    edWidth->setText(QString::number(options.width));
    edHeight->setText(QString::number(options.height));
}

// The text is read against 120..8192 first, and only on failure against all 32-bit values, to tell
// a number beyond the limits from a text that is none. 9000 fails the first reading, passes the
// second and is clamped to 8192; abc fails both and gives the notice.
void TbxYuvOptionsDlg::LimitSize(QLineEdit *edit, const QString &name, quint32 &size)
{
    const TbxFiniteNumber::Field field(name);
    qint64 value = 0;
    QString error, unused;
    // An unsigned number beyond the sizes is taken at the nearer one; the message names the sizes.
    if (!TbxFiniteNumber::ReadWholeIn(edit->text(), kMinSize, kMaxSize, field, value, error)
        && !TbxFiniteNumber::ReadWholeIn(edit->text(), 0, UINT32_MAX, field, value, unused)) {
        // Put back before the notice opens: a box that takes the focus can make the field emit
        // editingFinished again, and that call then finds a number and raises no second box.
        edit->setText(QString::number(size));
        Notice(error);
        return;
    }
    size = std::min(std::max(quint32(value), kMinSize), kMaxSize);
    edit->setText(QString::number(size));
}

void TbxYuvOptionsDlg::on_edWidth_editingFinished() { LimitSize(edWidth, Tr("Width"), options.width); }

void TbxYuvOptionsDlg::on_edHeight_editingFinished() { LimitSize(edHeight, Tr("Height"), options.height); }

void TbxYuvOptionsDlg::on_cbQuickReso_currentIndexChanged(int index)
{
    // Entry 0 is the prompt. The reset at the end of this slot calls it again with 0, and that
    // call ends here.
    if (index < 1 || index > int(std::size(kQuickSizes)))
        return;
    const QSize size = kQuickSizes[index - 1];
    // setText emits no editingFinished, so the sizes are stored here and do not pass through
    // LimitSize.
    options.width = quint32(size.width());
    options.height = quint32(size.height());
    edWidth->setText(QString::number(options.width));
    edHeight->setText(QString::number(options.height));
    // Back at the prompt, picking the same size again is a change of index and fills the fields
    // again.
    cbQuickReso->setCurrentIndex(0);
}

void TbxYuvOptionsDlg::Notice(const QString &text)
{
    TbxMessageBox::Information(Tr("Notice"), text, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxYuvOptionsDlg::on_btnKO_clicked()
{
    // LimitSize lets odd numbers through, so 121 x 121 gets this far. The tests stand before
    // ApplyOptions, so a refused size leaves the file as it was.
    if (options.width % 2 != 0) {
        Notice(Tr("Width is not divisible by 2."));
        return;
    }
    if (options.height % 2 != 0) {
        Notice(Tr("Height is not divisible by 2."));
        return;
    }
    options.bitDepth = quint32(cbBits->currentIndex());
    options.pixelFormat = quint32(cbPixelType->currentIndex());
    options.compactMode = quint32(cbVideoType->currentIndex());
    // Applied before the check, because IsValid judges the file by the geometry it holds; a file
    // refused below keeps these options.
    if (file)
        file->ApplyOptions(options);
    // Without a file this branch is taken as well, so such a dialog can only be cancelled.
    if (!file || !file->IsValid()) {
        Notice(Tr("The file's size is not large enough for even a single frame."));
        return;
    }
    // Stored only on the accepting path, so IsApplyAll stays false after Cancel even with the box
    // checked.
    applyAll = chkApplyAll->isChecked();
    accept();
}

void TbxYuvOptionsDlg::on_btnCancel_clicked() { reject(); }

} // namespace TbxYuv
