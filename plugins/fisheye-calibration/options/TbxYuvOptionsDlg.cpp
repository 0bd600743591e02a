/*
 * Builds the form for a frame's size, bit depth, pixel format and video format and copies the
 * entries into head when OK is pressed. The constructor fills the widgets from the head it is
 * given and connects the slots afterwards. Choosing a quick size only writes the two edits, so
 * OnClickOK checks typed and chosen sizes alike. A refused entry leaves the dialog open, and head
 * is complete only once accept has been reached.
 */
#include "options/TbxYuvOptionsDlg.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace TbxFishEye {

namespace {

constexpr int MIN_SIDE = 120;
constexpr int MAX_SIDE = 8192;
// Entry i of this table is item i + 1 of the quick list, because item 0 is the prompt.
constexpr int QUICK_SIZES[][2] = {{1280, 720}, {1920, 1080}, {2048, 1536}, {2592, 1520}, {2592, 1944}, {3840, 2160}};

// The object name is what findChild looks a widget up by. The parent owns the widget and deletes
// it, here as in AddCombo and AddEdit.
QLabel *AddLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox *AddCombo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

QLineEdit *AddEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

// The parameter hides the member of the same name in this body: the widgets are filled from the
// parameter, while the slots work on the member.
TbxYuvOptionsDlg::TbxYuvOptionsDlg(const QString &path, TbxYUVData::YUVHead head, QWidget *parent)
    : QDialog(parent)
    , head(head)
{
    setObjectName(QStringLiteral("TbxYuvOptionsDlg"));
    setWindowTitle(QStringLiteral("YUV Information Settings"));
    resize(588, 267);

    // Laid out, so that every text gets the room its font needs.
    auto *grid = new QGridLayout(this);
    grid->addWidget(AddLabel(this, "label", QStringLiteral("File Path:")), 0, 0);
    edFilePath = AddEdit(this, "edFilePath");
    edFilePath->setReadOnly(true);
    grid->addWidget(edFilePath, 0, 1);

    auto *groupBox = new QGroupBox(QStringLiteral("Options"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    grid->addWidget(groupBox, 1, 0, 1, 2);
    auto *options = new QGridLayout(groupBox);
    options->addWidget(AddLabel(groupBox, "label_2", QStringLiteral("   Resolution(W x H):")), 0, 0);
    edWidth = AddEdit(groupBox, "edWidth");
    options->addWidget(edWidth, 0, 1);
    options->addWidget(AddLabel(groupBox, "label_3", QStringLiteral("x")), 0, 2);
    edHeight = AddEdit(groupBox, "edHeight");
    options->addWidget(edHeight, 0, 3);
    QStringList quick{QStringLiteral("<Quick Select>")};
    for (const auto &size : QUICK_SIZES)
        quick << QStringLiteral("%1 x %2").arg(size[0]).arg(size[1]);
    cbQuickReso = AddCombo(groupBox, "cbQuickReso", quick);
    options->addWidget(cbQuickReso, 0, 4);
    options->addWidget(AddLabel(groupBox, "label_4", QStringLiteral("   Bit Depth:")), 1, 0);
    // The order of the items in this list and the two below is the code stored in head, for
    // example 1 for 10 bits or 3 for SEMIPLANAR_420. Items may not be reordered without changing
    // the meaning of every head.
    cbBits = AddCombo(groupBox, "cbBits",
                      {QStringLiteral("8 bits"), QStringLiteral("10 bits"), QStringLiteral("12 bits"), QStringLiteral("16 bits")});
    options->addWidget(cbBits, 1, 1);
    options->addWidget(AddLabel(groupBox, "label_5", QStringLiteral("   Pixel Format:")), 2, 0);
    cbPixel = AddCombo(groupBox, "cbPixel",
                       {QStringLiteral("PLANAR_422"), QStringLiteral("PLANAR_420"), QStringLiteral("SEMIPLANAR_422"),
                        QStringLiteral("SEMIPLANAR_420"), QStringLiteral("YUV_400")});
    options->addWidget(cbPixel, 2, 1);
    options->addWidget(AddLabel(groupBox, "label_6", QStringLiteral("Video Format:")), 2, 2, 1, 2, Qt::AlignRight);
    cbVideo = AddCombo(groupBox, "cbVideo",
                       {QStringLiteral("LINEAR"), QStringLiteral("64x16"), QStringLiteral("16x8"), QStringLiteral("LINEAR_DISCRETE")});
    options->addWidget(cbVideo, 2, 4);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addWidget(btnOK);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    edFilePath->setText(path);
    cbQuickReso->setCurrentIndex(0);
    // The codes of head are used directly as list positions, the reverse of what OnClickOK does.
    cbPixel->setCurrentIndex(int(head.pixelFormat));
    cbBits->setCurrentIndex(int(head.bitDepth));
    cbVideo->setCurrentIndex(int(head.compactMode));
    // A head without a size shows 0 x 0, which OK refuses because the sides start at 120.
    edWidth->setText(QString::number(head.width));
    edHeight->setText(QString::number(head.height));
    edWidth->setValidator(new QIntValidator(MIN_SIDE, MAX_SIDE, edWidth));
    edHeight->setValidator(new QIntValidator(MIN_SIDE, MAX_SIDE, edHeight));

    // Connected last, so that filling the quick list above does not call its slot.
    connect(btnOK, SIGNAL(clicked()), this, SLOT(OnClickOK()));
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(OnClickCancel()));
    connect(cbQuickReso, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeQuickResolution(int)));
}

void TbxYuvOptionsDlg::OnClickOK()
{
    // The validators let a text that is still being typed through: its number is checked here.
    int width = 0;
    int height = 0;
    QString error;
    // The height is read only if the width was accepted, so one press of OK shows one warning,
    // about the first bad field.
    if (!TbxFiniteNumber::ReadIntIn(edWidth->text(), MIN_SIDE, MAX_SIDE, TbxFiniteNumber::Field(QStringLiteral("Width")),
                                    width, error)
        || !TbxFiniteNumber::ReadIntIn(edHeight->text(), MIN_SIDE, MAX_SIDE,
                                       TbxFiniteNumber::Field(QStringLiteral("Height")), height, error)) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // The sides are stored before the check for even numbers. After a refusal, such as for 1921,
    // head already holds the odd side, so it may be used only after an accepted dialog.
    head.width = quint32(width);
    head.height = quint32(height);
    // Even sides are asked for whatever the pixel format; chroma that is halved in both directions
    // needs them, and ConvertYuvToImage refuses odd ones.
    if (head.width % 2 != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Width is not divisible by 2."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    if (head.height % 2 != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Height is not divisible by 2."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    head.bitDepth = quint32(cbBits->currentIndex());
    head.pixelFormat = quint32(cbPixel->currentIndex());
    head.compactMode = quint32(cbVideo->currentIndex());
    accept();
}

void TbxYuvOptionsDlg::OnClickCancel() { reject(); }

void TbxYuvOptionsDlg::OnChangeQuickResolution(int index)
{
    // Index 0 is the prompt and -1 an empty selection; neither stands for a size.
    if (index < 1 || index > int(sizeof(QUICK_SIZES) / sizeof(QUICK_SIZES[0])))
        return;
    // Item 2, for example, reads entry 1 and fills in 1920 and 1080.
    edWidth->setText(QString::number(QUICK_SIZES[index - 1][0]));
    edHeight->setText(QString::number(QUICK_SIZES[index - 1][1]));
    // Going back to the prompt lets the same size be picked again after an edit. It calls this
    // slot once more with index 0, which the check above ends.
    cbQuickReso->setCurrentIndex(0);
}

} // namespace TbxFishEye
