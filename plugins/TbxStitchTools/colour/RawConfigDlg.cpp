/*
 * Asks the user for the size, bit depth and Bayer order of a headerless image file. The
 * constructor builds the form and then enables the inputs of the chosen mode, preset or manual. OK
 * reads the size from that mode, checks it and only then stores all four values and closes the
 * dialog; a refused size shows a message and keeps it open. GetConfig hands out the stored values,
 * not what the widgets show at the moment.
 */
#include "colour/RawConfigDlg.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <limits>

namespace {

struct PresetSize {
    const char *text;
    int32_t width, height;
};
// The list box is filled in this order and its index selects the entry, so text and numbers of an
// entry have to change together.
constexpr PresetSize kPresets[] = {{"1280x720", 1280, 720},   {"1920x1080", 1920, 1080}, {"2048x1536", 2048, 1536},
                                   {"2592x1520", 2592, 1520}, {"2592x1944", 2592, 1944}, {"3840x2160", 3840, 2160}};
// In the order of the cbDepth items: index 1, "12bits", gives 12. A new depth needs an entry in
// both places.
constexpr int32_t kDepthBits[] = {10, 12, 16};

// Fixed at width x height; a label or button as wide as its text needs where that is more.
template <typename Widget>
Widget *Fixed(Widget *widget, int width, int height)
{
    // The size hint can only raise the width, so a larger font does not cut off a caption; the
    // height stays as given.
    if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget))
        width = std::max(width, widget->sizeHint().width());
    widget->setMinimumSize(width, height);
    widget->setMaximumSize(width, height);
    return widget;
}

QLabel *Label(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QComboBox *List(QWidget *parent, const char *name, const QStringList &items)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(items);
    return list;
}

bool Fits(int32_t value, int32_t minimum, int32_t maximum)
{
    // Both bounds are inclusive, and an odd value fails even between them.
    return value >= minimum && value <= maximum && value % 2 == 0;
}

} // namespace

RawConfigDlg::RawConfigDlg(QWidget *parent)
    : QDialog(parent)
{
    // UpdateInputs uses the widgets that SetupForm creates, so the order matters.
    SetupForm();
    UpdateInputs();
}

RawConfigDlg::~RawConfigDlg() = default;

void RawConfigDlg::SetupForm()
{
    setObjectName(QStringLiteral("RawConfigDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(393, 194);
    setMaximumSize(393, 194);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    const QChar colon(0xFF1A);

    grid->addWidget(Fixed(Label(this, "label",
                                QStringLiteral("<html><head/><body><p>This file is not a RAW file.</p><p>Please provide "
                                               "the information of this file:</p></body></html>")),
                          264, 40),
                    0, 0, 1, 5);
    grid->addWidget(Fixed(Label(this, "label_2", QStringLiteral("Resolution") + colon), 72, 16), 1, 0);
    m_rbPreset = Fixed(new QRadioButton(QStringLiteral("Presets"), this), 65, 16);
    m_rbPreset->setObjectName(QStringLiteral("rbPreset"));
    // Radio buttons with the same parent exclude each other, so checking Manual later clears this
    // one without further code.
    m_rbPreset->setChecked(true);
    grid->addWidget(m_rbPreset, 1, 1);
    QStringList presets;
    for (const PresetSize &preset : kPresets)
        presets << QLatin1String(preset.text);
    m_cbPresets = List(this, "cbPresets", presets);
    m_cbPresets->setMinimumSize(69, 20);
    grid->addWidget(m_cbPresets, 1, 2, 1, 2);

    m_rbManual = Fixed(new QRadioButton(QStringLiteral("Manual"), this), 59, 16);
    m_rbManual->setObjectName(QStringLiteral("rbManual"));
    grid->addWidget(m_rbManual, 2, 1);
    grid->addWidget(Fixed(Label(this, "label_3", QStringLiteral("W") + colon), 18, 16), 2, 2);
    m_edWidth = Fixed(new QLineEdit(QStringLiteral("1280"), this), 81, 20);
    m_edWidth->setObjectName(QStringLiteral("edWidth"));
    grid->addWidget(m_edWidth, 2, 3);
    grid->addWidget(Fixed(Label(this, "label_4", QStringLiteral("H") + colon), 18, 16), 2, 4);
    m_edHeight = Fixed(new QLineEdit(QStringLiteral("720"), this), 81, 20);
    m_edHeight->setObjectName(QStringLiteral("edHeight"));
    grid->addWidget(m_edHeight, 2, 5);

    grid->addWidget(Fixed(Label(this, "label_5", QStringLiteral("Depth") + colon), 42, 16), 3, 0);
    m_cbDepth = Fixed(List(this, "cbDepth", {QStringLiteral("10bits"), QStringLiteral("12bits"), QStringLiteral("16bits")}),
                      69, 20);
    grid->addWidget(m_cbDepth, 3, 1);
    grid->addWidget(Fixed(Label(this, "label_6", QStringLiteral("Bayer") + colon), 42, 16), 4, 0);
    m_cbBayer = Fixed(List(this, "cbBayer",
                           {QStringLiteral("RGGB"), QStringLiteral("GRBG"), QStringLiteral("GBRG"), QStringLiteral("BGGR")}),
                      69, 20);
    grid->addWidget(m_cbBayer, 4, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    // The slot on_buttonBox_accepted is found by this name.
    buttons->setObjectName(QStringLiteral("buttonBox"));
    Fixed(buttons, 371, 23);
    grid->addWidget(buttons, 5, 0, 1, 6);
    // Only Cancel is tied to the dialog directly. OK goes through on_buttonBox_accepted, because a
    // direct connection to accept would close the dialog without the size checks.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connects the slots named on_<object>_<signal> to the child objects of that name. It has to
    // come after the children exist and have their names, and renaming rbPreset, rbManual or
    // buttonBox without its slot breaks the link.
    QMetaObject::connectSlotsByName(this);
}

void RawConfigDlg::GetConfig(int32_t &width, int32_t &height, int32_t &depth, int32_t &bayerIndex) const
{
    // Changes in the widgets reach these values only through an accepted OK; after Cancel they are
    // what they were before.
    width = m_width;
    height = m_height;
    depth = m_depth;
    bayerIndex = m_bayerIndex;
}

void RawConfigDlg::on_rbPreset_clicked() { UpdateInputs(); }

void RawConfigDlg::on_rbManual_clicked() { UpdateInputs(); }

void RawConfigDlg::UpdateInputs()
{
    const bool presets = m_rbPreset->isChecked();
    m_cbPresets->setEnabled(presets);
    m_edWidth->setEnabled(!presets);
    m_edHeight->setEnabled(!presets);
}

void RawConfigDlg::on_buttonBox_accepted()
{
    int32_t width = 0, height = 0;
    if (m_rbPreset->isChecked()) {
        // A list without a selection has index -1, which is raised to 0 and takes the first
        // preset.
        const PresetSize &preset = kPresets[qBound(0, m_cbPresets->currentIndex(), int(std::size(kPresets)) - 1)];
        width = preset.width;
        height = preset.height;
    } else {
        QString error;
        // The whole int32_t range is let through here, so this step reports text that is no usable
        // integer, and the size limits are left to the checks below that both modes share.
        if (!TbxFiniteNumber::ReadIntIn(m_edWidth->text(), std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max(), TbxFiniteNumber::Field(QStringLiteral("Width")),
                                        width, error)
            || !TbxFiniteNumber::ReadIntIn(m_edHeight->text(), std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max(),
                                           TbxFiniteNumber::Field(QStringLiteral("Height")), height, error)) {
            TbxMessageBox::Error(QStringLiteral("Error"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
    }
    if (!Fits(width, m_minWidth, m_maxWidth)) {
        TbxMessageBox::Error(QStringLiteral("Error"),
                             QStringLiteral("The width must be between [120, %1], and must be a power of 2.").arg(m_maxWidth),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    if (!Fits(height, m_minHeight, m_maxHeight)) {
        TbxMessageBox::Error(QStringLiteral("Error"),
                             QStringLiteral("The height must be between [120, %1], and must be a power of 2.").arg(m_maxHeight),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // Nothing is stored before both sizes have passed, so a refused OK cannot leave a new width
    // beside an old height.
    m_width = width;
    m_height = height;
    m_depth = kDepthBits[qBound(0, m_cbDepth->currentIndex(), 2)];
    // The stored value is the list position: RGGB 0, GRBG 1, GBRG 2, BGGR 3. Reordering the items
    // would change its meaning for callers.
    m_bayerIndex = qBound(0, m_cbBayer->currentIndex(), 3);
    accept();
}
