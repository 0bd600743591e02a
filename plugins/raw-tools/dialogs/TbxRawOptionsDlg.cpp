#include "dialogs/TbxRawOptionsDlg.h"

#include "names/TbxRawNames.h"
#include "record/TbxRawFileInst.h"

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
#include <limits>

namespace RawTools {

namespace {

constexpr quint32 kMinSide = 120;
constexpr quint32 kMaxSide = 8192;
const quint32 kQuickSizes[][2] = {{1280, 720}, {1920, 1080}, {2048, 1536}, {2592, 1520}, {2592, 1944}, {3840, 2160}};

QString Tr(const char *text) { return QCoreApplication::translate("TbxRawOptionsDlg", text); }

} // namespace

TbxRawOptionsDlg::TbxRawOptionsDlg(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
}

void TbxRawOptionsDlg::BuildForm()
{
    setObjectName(QStringLiteral("TbxRawOptionsDlg"));
    setWindowTitle(Tr("RAW Options"));
    auto *layout = new QVBoxLayout(this);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(Tr("File Path:"), this));
    deFilePath = new QLineEdit(this);
    deFilePath->setObjectName(QStringLiteral("deFilePath"));
    deFilePath->setReadOnly(true);
    pathRow->addWidget(deFilePath);
    layout->addLayout(pathRow);

    auto *options = new QGroupBox(Tr("Options"), this);
    auto *grid = new QGridLayout(options);
    auto combo = [options](const char *name) {
        auto *box = new QComboBox(options);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    grid->addWidget(new QLabel(Tr("Resolution(W x H):"), options), 0, 0);
    edWidth = new QLineEdit(options);
    edWidth->setObjectName(QStringLiteral("edWidth"));
    grid->addWidget(edWidth, 0, 1);
    grid->addWidget(new QLabel(Tr(" x"), options), 0, 2);
    edHeight = new QLineEdit(options);
    edHeight->setObjectName(QStringLiteral("edHeight"));
    grid->addWidget(edHeight, 0, 3);
    comSize = combo("comSize");
    grid->addWidget(comSize, 0, 4);
    grid->addWidget(new QLabel(Tr("Stream Mode:"), options), 1, 0);
    comMode = combo("comMode");
    grid->addWidget(comMode, 1, 1, 1, 4);
    grid->addWidget(new QLabel(Tr("Bit Depth:"), options), 2, 0);
    comDepth = combo("comDepth");
    grid->addWidget(comDepth, 2, 1);
    grid->addWidget(new QLabel(Tr("Bayer Format:"), options), 2, 2, 1, 2);
    comFormat = combo("comFormat");
    grid->addWidget(comFormat, 2, 4);
    layout->addWidget(options);

    cbToAll = new QCheckBox(Tr(" Apply to all unresolved Raw files"), this);
    cbToAll->setObjectName(QStringLiteral("cbToAll"));
    layout->addWidget(cbToAll);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(Tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(Tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TbxRawOptionsDlg::SetRawInfo(TbxRawFileInst &raw, TbxRawOptions &options)
{
    record = &raw;
    remembered = &options;
    width = options.width;
    height = options.height;
    deFilePath->setText(raw.GetFileName());
    comSize->addItem(Tr("<Quick Select>"));
    for (const auto &size : kQuickSizes)
        comSize->addItem(QStringLiteral("%1 x %2").arg(size[0]).arg(size[1]));
    comMode->addItems(WdrModeNames());
    comDepth->addItems(BitDepthNames());
    comFormat->addItems(BayerNames());
    comSize->setCurrentIndex(0);
    comMode->setCurrentIndex(int(options.mode));
    comDepth->setCurrentIndex(int(options.bitDepth));
    comFormat->setCurrentIndex(int(options.bayer));
    edWidth->setText(QString::number(width));
    edHeight->setText(QString::number(height));
    connect(edWidth, SIGNAL(editingFinished()), this, SLOT(OnKillFocusWidth()));
    connect(edHeight, SIGNAL(editingFinished()), this, SLOT(OnKillFocusHeight()));
    connect(comSize, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChangeQuickResolution(int)));
    connect(btnOK, SIGNAL(released()), this, SLOT(OnOK()));
    connect(btnCancel, SIGNAL(released()), this, SLOT(OnCancel()));
}

bool TbxRawOptionsDlg::TakeOver(QLineEdit *edit, const QString &name, quint32 &value)
{
    const QString text = edit->text();
    qint64 typed = 0;
    QString error;
    // A number is limited to the sides the dialog takes; a text that is none keeps the value.
    const bool read = TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(),
                                                   std::numeric_limits<qint64>::max(), {}, typed, error);
    if (read)
        value = quint32(std::clamp<qint64>(typed, kMinSide, kMaxSide));
    edit->setText(QString::number(value));
    edit->update();
    if (!read) {
        TbxFiniteNumber::ReadWholeIn(text, kMinSide, kMaxSide, TbxFiniteNumber::Field(name), typed, error);
        TbxMessageBox::Warning(Tr("Warnig"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
    }
    return read;
}

bool TbxRawOptionsDlg::TakeOverWidth() { return TakeOver(edWidth, Tr("Width"), width); }

bool TbxRawOptionsDlg::TakeOverHeight() { return TakeOver(edHeight, Tr("Height"), height); }

void TbxRawOptionsDlg::OnKillFocusWidth() { TakeOverWidth(); }

void TbxRawOptionsDlg::OnKillFocusHeight() { TakeOverHeight(); }

void TbxRawOptionsDlg::OnChangeQuickResolution(int nSel)
{
    if (nSel < 1 || nSel > int(std::size(kQuickSizes)))
        return;
    width = kQuickSizes[nSel - 1][0];
    height = kQuickSizes[nSel - 1][1];
    edWidth->setText(QString::number(width));
    edHeight->setText(QString::number(height));
    comSize->setCurrentIndex(0);
    update();
}

void TbxRawOptionsDlg::OnOK()
{
    if (!record || !remembered)
        return;
    // Typing still in an edit counts, as it would once OK took the focus.
    if (edWidth->text() != QString::number(width) && !TakeOverWidth())
        return;
    if (edHeight->text() != QString::number(height) && !TakeOverHeight())
        return;
    if (width % 2 != 0) {
        TbxMessageBox::Warning(Tr("Warnig"), Tr("Width is not divisible by 2."), QMessageBox::Ok, QMessageBox::NoButton,
                               this);
        return;
    }
    if (height % 2 != 0) {
        TbxMessageBox::Warning(Tr("Warnig"), Tr("Height is not divisible by 2."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    const quint32 mode = quint32(std::max(comMode->currentIndex(), 0));
    const quint32 depth = quint32(std::max(comDepth->currentIndex(), 0));
    const quint32 bayer = quint32(std::max(comFormat->currentIndex(), 0));
    remembered->width = width;
    remembered->height = height;
    remembered->bitDepth = depth;
    remembered->bayer = bayer;
    remembered->mode = mode;
    record->SetOptions(width, height, mode, depth, bayer);
    QString message;
    if (!record->CheckFileSize(message)) {
        TbxMessageBox::Warning(Tr("Warnig"), message, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    applyToAll = cbToAll->isChecked();
    accept();
}

void TbxRawOptionsDlg::OnCancel() { reject(); }

} // namespace RawTools
