/*
 * Lets the user correct a YUVHead in place: the constructor fills the form from the head, and the
 * slots write back into it. Width and height reach the head as soon as an edit finishes or a
 * preset is picked, while bit depth, pixel format and compact mode are copied from the combos only
 * on acceptance. The slots are bound by QMetaObject::connectSlotsByName, so object names set in
 * SetupUi have to match slot names such as on_edWidth_editingFinished. The head is borrowed and
 * must outlive the dialog.
 */
#include "dialogs/TbxYuvOptionsDlg.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace TbxFrame {

namespace {

constexpr quint32 MIN_SIZE = 120;
constexpr quint32 MAX_SIZE = 8192;
// Width and height pairs. Row i is offered as entry i + 1 of the resolution combo, and
// on_cbResolution_currentIndexChanged has the row count written in as 6, so a new row needs that
// limit raised too.
const quint32 kPresets[6][2] = {{1280, 720}, {1920, 1080}, {2048, 1536}, {2592, 1520}, {2592, 1944}, {3840, 2160}};

QComboBox *Combo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The edit's number held within the sizes into size; false with a warning naming the field, size
// kept, when the text is none.
bool TakeSize(QWidget *dialog, const QLineEdit *edit, const char *name, quint32 &size)
{
    qint64 typed = 0;
    QString error;
    // The full qint64 range is accepted first, so that a number outside the sizes is clamped
    // instead of refused: 50 becomes 120 and 10000 becomes 8192.
    if (TbxFiniteNumber::ReadWholeIn(edit->text(), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                                     {}, typed, error)) {
        size = quint32(std::clamp<qint64>(typed, MIN_SIZE, MAX_SIZE));
        return true;
    }
    // This second read is made for its error text, which is built with the field's name and the
    // real size limits.
    TbxFiniteNumber::ReadWholeIn(edit->text(), MIN_SIZE, MAX_SIZE, TbxFiniteNumber::Field(QString::fromLatin1(name)), typed,
                                 error);
    TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, dialog);
    return false;
}

// A code beyond the combo's entries falls back to entry 0: a bitDepth of 2 in the two-entry combo
// shows as 8 bits, and acceptance then stores 0.
void SelectCode(QComboBox *combo, quint32 code)
{
    combo->setCurrentIndex(code < quint32(combo->count()) ? int(code) : 0);
}

} // namespace

TbxYuvOptionsDlg::TbxYuvOptionsDlg(QWidget *parent, const QString &path, TbxYUVData::YUVHead *head)
    : QDialog(parent)
    , m_head(head)
{
    SetupUi();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (m_head) {
        ShowSize();
        SelectCode(m_cbBitWidth, m_head->bitDepth);
        SelectCode(m_cbPixelType, m_head->pixelFormat);
        SelectCode(m_cbVideoType, m_head->compactMode);
    }
    m_cbResolution->setCurrentIndex(0);
    m_edFilePathShow->setText(path);
    // Comes last so that filling the combos above runs no slot; the children have to exist and
    // carry their names by now.
    QMetaObject::connectSlotsByName(this);
}

TbxYuvOptionsDlg::~TbxYuvOptionsDlg() = default;

void TbxYuvOptionsDlg::SetupUi()
{
    setObjectName(QStringLiteral("TbxYuvOptionsDlg"));
    setWindowTitle(QStringLiteral("YUV Information Settings"));
    resize(507, 181);
    m_edFilePathShow = Edit(this, "edFilePathShow");
    m_edFilePathShow->setEnabled(false);
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("groupBox"));
    m_edWidth = Edit(options, "edWidth");
    m_edHeight = Edit(options, "edHeight");
    QStringList presets{QStringLiteral("<Quick Select>")};
    for (const auto &p : kPresets)
        presets << QStringLiteral("%1 x %2").arg(p[0]).arg(p[1]);
    m_cbResolution = Combo(options, "cbResolution", presets);
    m_cbBitWidth = Combo(options, "cbBitWidth", {QStringLiteral("8 bits"), QStringLiteral("10 bits")});
    m_cbPixelType = Combo(options, "cbPixelType",
                          {QStringLiteral("PLANAR_422"), QStringLiteral("PLANAR_420"), QStringLiteral("SEMIPLANAR_422"),
                           QStringLiteral("SEMIPLANAR_420"), QStringLiteral("YUV_400")});
    m_cbVideoType = Combo(options, "cbVideoType",
                          {QStringLiteral("LINEAR"), QStringLiteral("64x16"), QStringLiteral("16x8"),
                           QStringLiteral("LINEAR_DISCRETE")});
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttonBox, SIGNAL(rejected()), this, SLOT(reject()));

    auto *box = new QGridLayout(options);
    box->addWidget(new QLabel(QStringLiteral("Resolution(W x H):"), options), 0, 0);
    box->addWidget(m_edWidth, 0, 1);
    box->addWidget(new QLabel(QStringLiteral("x"), options), 0, 2);
    box->addWidget(m_edHeight, 0, 3);
    box->addWidget(m_cbResolution, 0, 4);
    box->addWidget(new QLabel(QStringLiteral("BitWidth:"), options), 1, 0);
    box->addWidget(m_cbBitWidth, 1, 1);
    box->addWidget(new QLabel(QStringLiteral("PixelType:"), options), 1, 2);
    box->addWidget(m_cbPixelType, 1, 3);
    box->addWidget(new QLabel(QStringLiteral("VideoType:"), options), 1, 4);
    box->addWidget(m_cbVideoType, 1, 5);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("File Path:"), this), 0, 0);
    grid->addWidget(m_edFilePathShow, 0, 1);
    grid->addWidget(options, 1, 0, 1, 2);
    grid->addWidget(m_buttonBox, 2, 0, 1, 2);
}

void TbxYuvOptionsDlg::ShowSize()
{
    m_edWidth->setText(QString::number(m_head->width));
    m_edHeight->setText(QString::number(m_head->height));
}

void TbxYuvOptionsDlg::on_edWidth_editingFinished()
{
    if (!m_head)
        return;
    TakeSize(this, m_edWidth, "Width", m_head->width);
    // Runs after success and failure alike, so the field shows the clamped or the kept width, not
    // the rejected text.
    m_edWidth->setText(QString::number(m_head->width));
}

void TbxYuvOptionsDlg::on_edHeight_editingFinished()
{
    if (!m_head)
        return;
    TakeSize(this, m_edHeight, "Height", m_head->height);
    m_edHeight->setText(QString::number(m_head->height));
}

void TbxYuvOptionsDlg::on_cbResolution_currentIndexChanged(int index)
{
    if (!m_head || index < 1 || index > 6)
        return;
    m_head->width = kPresets[index - 1][0];
    m_head->height = kPresets[index - 1][1];
    // Returning to entry 0 lets the same preset be picked again. It re-enters this slot with index
    // 0, which the guard above turns away.
    m_cbResolution->setCurrentIndex(0);
    ShowSize();
}

void TbxYuvOptionsDlg::on_buttonBox_accepted()
{
    if (!m_head)
        return;
    // Clamping lets odd sizes such as 1921 through, so evenness is checked here; returning before
    // accept() keeps the dialog open for a correction.
    if (m_head->width % 2 != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Width is not divisible by 2."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    if (m_head->height % 2 != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Height is not divisible by 2."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // The combo positions are the stored codes, so the order of the items in SetupUi matters: 10
    // bits is stored as 1, YUV_400 as 4.
    m_head->bitDepth = quint32(m_cbBitWidth->currentIndex());
    m_head->pixelFormat = quint32(m_cbPixelType->currentIndex());
    m_head->compactMode = quint32(m_cbVideoType->currentIndex());
    accept();
}

} // namespace TbxFrame
