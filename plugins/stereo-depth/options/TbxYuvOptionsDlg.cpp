/*
 * Builds the dialog's form in code, fills it from the caller's head and writes the user's choices
 * back into that head. The head is the state the slots share: the two side boxes and the quick
 * selection change it at once, while the other three combo boxes are read only when OK passes its
 * checks. Those three store their item index as the number in the head, so the order of their item
 * texts is part of the data. A null head is allowed; the boxes then still react, but nothing is
 * stored and OK leaves the dialog open.
 */
#include "options/TbxYuvOptionsDlg.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

#include <algorithm>
#include <limits>

namespace TbxStereoDepth {

namespace {

// Entry i is item i + 1 of the quick selection, whose item 0 is the prompt. BuildForm makes the
// item texts from this table, so a new size needs a change here only. The sides must be even and
// lie within MIN_SIDE and MAX_SIDE, because the slot stores them without clamping.
constexpr quint32 QUICK_SIZES[][2] = {{1280, 720}, {1920, 1080}, {2048, 1536}, {2592, 1520}, {2592, 1944}, {3840, 2160}};
constexpr int QUICK_COUNT = int(sizeof(QUICK_SIZES) / sizeof(QUICK_SIZES[0]));

QLabel *Label(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox *Combo(QWidget *parent, const char *name, const QStringList &items, QSize minimum = QSize())
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    // A default QSize is -1 x -1 and so not valid: without a size given, the combo box keeps Qt's
    // own minimum.
    if (minimum.isValid())
        combo->setMinimumSize(minimum);
    return combo;
}

QLineEdit *Edit(QWidget *parent, const char *name, QSize minimum)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumSize(minimum);
    return edit;
}

} // namespace

TbxYuvOptionsDlg::TbxYuvOptionsDlg(QWidget *parent, const QString &path, TbxYUVData::YUVHead *head)
    : QDialog(parent)
    , m_head(head)
    , m_path(path)
{
    BuildForm();
    edFilePathShow->setText(m_path);
    cbResolution->setCurrentIndex(0);
    if (m_head) {
        // The stored numbers are item indexes: a pixelFormat of 4 selects the fifth item, YUV_400.
        cbPixelType->setCurrentIndex(int(m_head->pixelFormat));
        cbBitWidth->setCurrentIndex(int(m_head->bitDepth));
        cbVideoType->setCurrentIndex(int(m_head->compactMode));
        edWidth->setText(QStringLiteral("%1").arg(m_head->width));
        edHeight->setText(QStringLiteral("%1").arg(m_head->height));
    }
    // editingFinished comes from the user's Return or loss of focus, not from setText, so the
    // texts the slots write back do not call them again.
    connect(edWidth, SIGNAL(editingFinished()), this, SLOT(OnEdWidthEditingFinished()));
    connect(edHeight, SIGNAL(editingFinished()), this, SLOT(OnEdHeightEditingFinished()));
    connect(cbResolution, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbResolutionCurrentIndexChanged(int)));
    connect(buttonBox, SIGNAL(accepted()), this, SLOT(OnButtonBoxAccepted()));
    connect(buttonBox, SIGNAL(rejected()), this, SLOT(reject()));
}

// Runs once, before the constructor touches a widget member. Each widget has the dialog or the
// group box as its parent and is deleted with it, so the members are plain pointers that nobody
// deletes.
void TbxYuvOptionsDlg::BuildForm()
{
    setObjectName(QStringLiteral("TbxYuvOptionsDlg"));
    setWindowTitle(QStringLiteral("YUV Information Settings"));
    resize(507, 181);
    auto *gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    QLabel *pathLabel = Label(this, "label", QStringLiteral("File Path:"));
    pathLabel->setMinimumSize(61, 16);
    gridLayout_2->addWidget(pathLabel, 0, 0);
    edFilePathShow = new QLineEdit(this);
    edFilePathShow->setObjectName(QStringLiteral("edFilePathShow"));
    edFilePathShow->setEnabled(false);
    gridLayout_2->addWidget(edFilePathShow, 0, 1, 1, 2);

    auto *groupBox = new QGroupBox(QStringLiteral("Options"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    gridLayout_2->addWidget(groupBox, 1, 0, 1, 3);
    auto *gridLayout = new QGridLayout(groupBox);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    QLabel *resolution = Label(groupBox, "label_2", QStringLiteral("Resolution(W x H):"));
    resolution->setMinimumSize(111, 16);
    gridLayout->addWidget(resolution, 0, 0);
    edWidth = Edit(groupBox, "edWidth", QSize(71, 20));
    gridLayout->addWidget(edWidth, 0, 1);
    gridLayout->addWidget(Label(groupBox, "label_3", QStringLiteral("x")), 0, 2);
    edHeight = Edit(groupBox, "edHeight", QSize(71, 20));
    gridLayout->addWidget(edHeight, 0, 3);
    QStringList quick{QStringLiteral("<Quick Select>")};
    for (const auto &size : QUICK_SIZES)
        quick << QStringLiteral("%1 x %2").arg(size[0]).arg(size[1]);
    cbResolution = Combo(groupBox, "cbResolution", quick, QSize(101, 22));
    gridLayout->addWidget(cbResolution, 0, 5);
    gridLayout->addWidget(Label(groupBox, "label_4", QStringLiteral("BitWidth:")), 1, 0);
    cbBitWidth = Combo(groupBox, "cbBitWidth", {QStringLiteral("8 bits"), QStringLiteral("10 bits")});
    gridLayout->addWidget(cbBitWidth, 1, 1, 1, 2);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 4, 1, 2);
    gridLayout->addWidget(Label(groupBox, "label_5", QStringLiteral("PixelType:")), 2, 0);
    // The item's position is the pixelFormat stored: 0 for PLANAR_422 up to 4 for YUV_400. A new
    // item can only go at the end without changing what existing numbers mean.
    cbPixelType = Combo(groupBox, "cbPixelType",
                        {QStringLiteral("PLANAR_422"), QStringLiteral("PLANAR_420"), QStringLiteral("SEMIPLANAR_422"),
                         QStringLiteral("SEMIPLANAR_420"), QStringLiteral("YUV_400")},
                        QSize(121, 22));
    gridLayout->addWidget(cbPixelType, 2, 1, 1, 3);
    gridLayout->addWidget(Label(groupBox, "label_6", QStringLiteral("VideoType:")), 2, 4);
    cbVideoType = Combo(groupBox, "cbVideoType",
                        {QStringLiteral("LINEAR"), QStringLiteral("64x16"), QStringLiteral("16x8"), QStringLiteral("lLINEAR_DISCRETE")},
                        QSize(111, 22));
    gridLayout->addWidget(cbVideoType, 2, 5);

    gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0, 1, 2);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout_2->addWidget(buttonBox, 2, 2);
    // At least as large as the texts need in the fonts the system has.
    resize(size().expandedTo(sizeHint()));
}

bool TbxYuvOptionsDlg::TakeSide(QLineEdit *edit, const char *name, quint32 &side)
{
    // Copied because the box is overwritten below, before the error is made from what was typed.
    const QString text = edit->text();
    qint64 typed = 0;
    QString error;
    // A number is held within the sides the frames take; a text that is none keeps the side.
    const bool read = TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(),
                                                   std::numeric_limits<qint64>::max(), {}, typed, error);
    if (read)
        side = quint32(std::clamp<qint64>(typed, MIN_SIDE, MAX_SIDE));
    // Shown in either case, so the box gives the side in force: a typed 100 turns into 120, 9000
    // into 8192, and a text that is no number into the former side.
    edit->setText(QString::number(side));
    if (!read) {
        // This second reading is for its error text: it is given the field's name and the real
        // limits, and its result is not used.
        TbxFiniteNumber::ReadWholeIn(text, MIN_SIDE, MAX_SIDE, TbxFiniteNumber::Field(QString::fromLatin1(name)), typed,
                                     error);
        TbxMessageBox::Warning(QStringLiteral("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
    }
    return read;
}

void TbxYuvOptionsDlg::OnEdWidthEditingFinished()
{
    // Works on a copy, so the head changes only after a good reading. Without a head the side to
    // fall back on is 120.
    quint32 width = m_head ? m_head->width : MIN_SIDE;
    if (TakeSide(edWidth, "Width", width) && m_head)
        m_head->width = width;
}

void TbxYuvOptionsDlg::OnEdHeightEditingFinished()
{
    quint32 height = m_head ? m_head->height : MIN_SIDE;
    if (TakeSide(edHeight, "Height", height) && m_head)
        m_head->height = height;
}

void TbxYuvOptionsDlg::OnCbResolutionCurrentIndexChanged(int index)
{
    if (index < 1 || index > QUICK_COUNT)
        return;
    // Item 0 is the prompt, so index 2 takes entry 1, 1920 x 1080.
    const quint32 width = QUICK_SIZES[index - 1][0];
    const quint32 height = QUICK_SIZES[index - 1][1];
    if (m_head) {
        m_head->width = width;
        m_head->height = height;
    }
    edWidth->setText(QString::number(width));
    edHeight->setText(QString::number(height));
    // Back to the prompt, so that picking the same size again is a change of index and gives a
    // signal. This call enters the slot once more with 0, which the check at the top ends.
    cbResolution->setCurrentIndex(0);
}

void TbxYuvOptionsDlg::OnButtonBoxAccepted()
{
    if (!m_head)
        return;
    // Clamping lets odd sides such as 121 through, so they are caught here, for every pixel
    // format. A refusal keeps the dialog open and leaves the three choices below unstored.
    if (m_head->width % 2 != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Width is not divisible by 2."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    if (m_head->height % 2 != 0) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Height is not divisible by 2."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    // Stored only after both sides have passed, so a cancelled dialog leaves these three as they
    // were.
    m_head->bitDepth = quint32(cbBitWidth->currentIndex());
    m_head->pixelFormat = quint32(cbPixelType->currentIndex());
    m_head->compactMode = quint32(cbVideoType->currentIndex());
    accept();
}

} // namespace TbxStereoDepth
