/*
 * Builds the editor window's widgets and layouts in code: a group with the device settings, a row
 * with the register range and its buttons, and the cell grid below. SetupUi stores the widgets the
 * dialog works with in members and gives them object names. Those names are functional, since the
 * last step connects signals to the dialog's on_name_signal slots by matching them. Each widget
 * gets a parent at creation, so Qt deletes it along with the window.
 */
#include "window/TbxI2cEditorForm.h"

#include "TbxFormParts.h"
#include "grid/TbxI2cEditorItemView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QStatusBar>

namespace TbxI2c {

namespace {

using TbxBusEdit::Named;

// Right-aligned captions get a fixed size, which keeps the device fields lined up in their column;
// the others get only an upper bound and may shrink.
QLabel *Label(QWidget *parent, const char *name, const QString &text, int width, int height, bool right)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (right) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedSize(width, height);
    } else {
        label->setMaximumSize(width, height);
    }
    return label;
}

// The order of entries is a contract with the dialog, which maps the index through {1, 2, 4}:
// index 2 must stay "4 Bytes". Adding entries to an empty box also selects index 0, so 1 byte is
// the initial width.
QComboBox *WidthBox(QWidget *parent, const char *name)
{
    auto *box = Named(new QComboBox(parent), name);
    box->addItems({QStringLiteral("1 Byte"), QStringLiteral("2 Bytes"), QStringLiteral("4 Bytes")});
    box->setFixedSize(91, 22);
    return box;
}

} // namespace

void TbxI2cEditorForm::SetupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("TbxI2cEditorDlg"));
    // The dialog's constructor reads this title back to derive the one it shows.
    window->setWindowTitle(QStringLiteral("Tbx I2C Editor"));
    window->resize(684, 523);
    window->setFont(QFont(QStringLiteral("Arial")));

    centralwidget = Named(new QWidget(window), "centralwidget");
    auto *outer = Named(new QGridLayout(centralwidget), "gridLayout_3");

    groupBox = Named(new QGroupBox(QStringLiteral("I2C Device Information"), centralwidget), "groupBox");
    auto *device = Named(new QGridLayout(groupBox), "gridLayout_2");
    edDevId = Named(new QLineEdit(groupBox), "edDevId");
    edDevId->setFixedSize(111, 20);
    cbAddressByte = WidthBox(groupBox, "cbAddressByte");
    btnLoad = Named(new QPushButton(QStringLiteral("Load"), groupBox), "btnLoad");
    edDevAddress = Named(new QLineEdit(groupBox), "edDevAddress");
    edDevAddress->setMinimumWidth(111);
    edDevAddress->setMaximumWidth(113);
    edDevAddress->setFixedHeight(20);
    cbDataBytes = WidthBox(groupBox, "cbDataBytes");
    btnSave = Named(new QPushButton(QStringLiteral("Save"), groupBox), "btnSave");
    // The 0x belongs to the caption, so the user types only the digits: 50 means 0x50.
    device->addWidget(Label(groupBox, "label", QStringLiteral("Device ID:  0x"), 131, 21, true), 0, 0);
    device->addWidget(edDevId, 0, 1);
    device->addWidget(Label(groupBox, "label_3", QStringLiteral("Address Bytes:"), 121, 21, true), 0, 2);
    device->addWidget(cbAddressByte, 0, 3);
    // Spans both rows of column 4 and takes the spare width, pushing Load and Save to the right
    // edge.
    device->addItem(new QSpacerItem(77, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4, 2, 1);
    device->addWidget(btnLoad, 0, 5);
    device->addWidget(Label(groupBox, "label_2", QStringLiteral("Device Address:  0x"), 131, 21, true), 1, 0);
    device->addWidget(edDevAddress, 1, 1);
    device->addWidget(Label(groupBox, "label_4", QStringLiteral("Data Bytes:"), 121, 21, true), 1, 2);
    device->addWidget(cbDataBytes, 1, 3);
    device->addWidget(btnSave, 1, 5);
    outer->addWidget(groupBox, 0, 0);

    // Created without a parent, unlike the other two layouts; addLayout below makes it a child of
    // the outer one.
    auto *range = Named(new QGridLayout(), "gridLayout");
    edStart = Named(new QLineEdit(centralwidget), "edStart");
    edStart->setMaximumSize(81, 20);
    edLength = Named(new QLineEdit(centralwidget), "edLength");
    edLength->setMaximumSize(91, 20);
    btnShow = Named(new QPushButton(QStringLiteral("Show"), centralwidget), "btnShow");
    btnShow->setMaximumSize(75, 23);
    btnRead = Named(new QPushButton(QStringLiteral("Read"), centralwidget), "btnRead");
    btnRead->setMaximumSize(81, 23);
    btnWrite = Named(new QPushButton(QStringLiteral("Write"), centralwidget), "btnWrite");
    btnWrite->setMaximumSize(81, 23);
    range->addWidget(Label(centralwidget, "label_5", QStringLiteral("Start:  0x"), 61, 20, false), 0, 0);
    range->addWidget(edStart, 0, 1);
    range->addWidget(Label(centralwidget, "label_6", QStringLiteral("Length:   0x"), 71, 21, false), 0, 2);
    range->addWidget(edLength, 0, 3);
    range->addWidget(btnShow, 0, 4);
    range->addWidget(btnRead, 0, 5);
    range->addWidget(btnWrite, 0, 6);
    outer->addLayout(range, 1, 0);

    widgetI2CItemView = Named(new TbxI2cEditorItemView(centralwidget), "widgetI2CItemView");
    widgetI2CItemView->setMinimumSize(661, 361);
    outer->addWidget(widgetI2CItemView, 2, 0);
    window->setCentralWidget(centralwidget);

    statusbar = Named(new QStatusBar(window), "statusbar");
    window->setStatusBar(statusbar);
    // Has to stay last. It looks up children by object name, so they must all exist and be named;
    // renaming edStart, for example, would silently cut off on_edStart_editingFinished. It also
    // keeps the index change raised while the width boxes are filled from reaching the dialog's
    // slots, which use m_grid before the constructor has set it.
    QMetaObject::connectSlotsByName(window);
}

} // namespace TbxI2c
