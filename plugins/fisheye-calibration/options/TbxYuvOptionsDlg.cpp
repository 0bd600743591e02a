#include "options/TbxYuvOptionsDlg.h"

#include "util/TbxMessageBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace TbxFishEye {

namespace {

constexpr int MIN_SIDE = 120;
constexpr int MAX_SIDE = 8192;
constexpr int QUICK_SIZES[][2] = {{1280, 720}, {1920, 1080}, {2048, 1536}, {2592, 1520}, {2592, 1944}, {3840, 2160}};

QLabel *AddLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QComboBox *AddCombo(QWidget *parent, const char *name, const QStringList &items, const QRect &geometry)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    combo->setGeometry(geometry);
    return combo;
}

QLineEdit *AddEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

TbxYuvOptionsDlg::TbxYuvOptionsDlg(const QString &path, TbxYUVData::YUVHead head, QWidget *parent)
    : QDialog(parent)
    , head(head)
{
    setObjectName(QStringLiteral("TbxYuvOptionsDlg"));
    setWindowTitle(QStringLiteral("TbxYuvOptionsDlg"));
    resize(588, 267);

    AddLabel(this, "label", QStringLiteral("File Path:"), QRect(20, 20, 61, 20));
    edFilePath = AddEdit(this, "edFilePath", QRect(90, 20, 471, 20));
    edFilePath->setReadOnly(true);

    auto *groupBox = new QGroupBox(QStringLiteral("Options"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setGeometry(20, 55, 541, 150);
    QLabel *resoLabel = AddLabel(groupBox, "label_2", QStringLiteral("   Resolution(W x H):"), QRect(10, 30, 131, 20));
    resoLabel->setFixedSize(131, 20);
    edWidth = AddEdit(groupBox, "edWidth", QRect(145, 30, 81, 20));
    AddLabel(groupBox, "label_3", QStringLiteral("x"), QRect(232, 30, 10, 20));
    edHeight = AddEdit(groupBox, "edHeight", QRect(245, 30, 81, 20));
    QStringList quick{QStringLiteral("<Quick Select>")};
    for (const auto &size : QUICK_SIZES)
        quick << QStringLiteral("%1 x %2").arg(size[0]).arg(size[1]);
    cbQuickReso = AddCombo(groupBox, "cbQuickReso", quick, QRect(345, 30, 131, 22));
    AddLabel(groupBox, "label_4", QStringLiteral("   Bit Depth:"), QRect(10, 70, 131, 20));
    cbBits = AddCombo(groupBox, "cbBits",
                      {QStringLiteral("8 bits"), QStringLiteral("10 bits"), QStringLiteral("12 bits"), QStringLiteral("16 bits")},
                      QRect(145, 70, 101, 22));
    AddLabel(groupBox, "label_5", QStringLiteral("   Pixel Format:"), QRect(10, 110, 131, 20));
    cbPixel = AddCombo(groupBox, "cbPixel",
                       {QStringLiteral("PLANAR_422"), QStringLiteral("PLANAR_420"), QStringLiteral("SEMIPLANAR_422"),
                        QStringLiteral("SEMIPLANAR_420"), QStringLiteral("YUV_400")},
                       QRect(145, 110, 131, 22));
    AddLabel(groupBox, "label_6", QStringLiteral("Video Format:"), QRect(290, 110, 81, 20));
    cbVideo = AddCombo(groupBox, "cbVideo",
                       {QStringLiteral("LINEAR"), QStringLiteral("64x16"), QStringLiteral("16x8"), QStringLiteral("LINEAR_DISCRETE")},
                       QRect(375, 110, 131, 22));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(390, 220, 81, 27);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(480, 220, 81, 27);

    edFilePath->setText(path);
    cbQuickReso->setCurrentIndex(0);
    cbPixel->setCurrentIndex(int(head.pixelFormat));
    cbBits->setCurrentIndex(int(head.bitDepth));
    cbVideo->setCurrentIndex(int(head.compactMode));
    edWidth->setText(QString::number(head.width));
    edHeight->setText(QString::number(head.height));
    edWidth->setValidator(new QIntValidator(MIN_SIDE, MAX_SIDE, edWidth));
    edHeight->setValidator(new QIntValidator(MIN_SIDE, MAX_SIDE, edHeight));

    connect(btnOK, SIGNAL(clicked()), this, SLOT(OnClickOK()));
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(OnClickCancel()));
    connect(cbQuickReso, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeQuickResolution(int)));
}

void TbxYuvOptionsDlg::OnClickOK()
{
    head.width = edWidth->text().toUInt();
    head.height = edHeight->text().toUInt();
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
    if (index < 1 || index > int(sizeof(QUICK_SIZES) / sizeof(QUICK_SIZES[0])))
        return;
    edWidth->setText(QString::number(QUICK_SIZES[index - 1][0]));
    edHeight->setText(QString::number(QUICK_SIZES[index - 1][1]));
    cbQuickReso->setCurrentIndex(0);
}

} // namespace TbxFishEye
