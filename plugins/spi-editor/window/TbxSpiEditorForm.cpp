/*
 * Builds the whole widget tree of the SPI editor window in one pass: the device group and the
 * register range group side by side, the register table below them and a status bar. Small helpers
 * create each input under its parent and give it an object name, and AddRow places it with its
 * caption. Those names carry the event wiring, because the last step of SetupUi connects signals
 * to slots by name. The Qt parents own the widgets; the form's members are plain pointers into
 * that tree.
 */
#include "window/TbxSpiEditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace TbxSpi {

namespace {

// With entries the box starts on index 0; with an empty list it has no selection and
// currentIndex() is -1.
QComboBox *Combo(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(entries);
    return box;
}

QLineEdit *Edit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The column counts caption and field pairs, not grid columns: pair 2 lands in grid columns 4 and
// 5. The caption takes the field's parent, so the field must already have been created inside its
// group.
void AddRow(QGridLayout *grid, int row, int column, const QString &label, QWidget *field)
{
    auto *caption = new QLabel(label, field->parentWidget());
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(caption, row, column * 2);
    grid->addWidget(field, row, column * 2 + 1);
}

} // namespace

void TbxSpiEditorForm::SetupUi(QMainWindow *window)
{
    window->setObjectName(QStringLiteral("TbxSpiEditorDlg"));
    window->setWindowTitle(QStringLiteral("Tbx SPI Editor"));
    window->setFixedSize(791, 639);
    QFont font(QStringLiteral("Arial"));
    window->setFont(font);

    auto *central = new QWidget(window);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto *outer = new QVBoxLayout(central);
    auto *top = new QHBoxLayout();
    outer->addLayout(top);

    // The settings file stores the index of an entry, not its text, so changing the order of these
    // lists changes what saved files mean.
    const QStringList widths{QStringLiteral("1 Byte"), QStringLiteral("2 Byte")};
    const QStringList orders{QStringLiteral("Big Endian"), QStringLiteral("Small Endian")};

    groupDevice = new QGroupBox(QStringLiteral("SPI Device Information"), central);
    groupDevice->setObjectName(QStringLiteral("groupDevice"));
    auto *device = new QGridLayout(groupDevice);
    // Each heading spans the two grid columns of its pair (0-1, 2-3, 4-5), which leaves column 6
    // for Load and Save.
    device->addWidget(new QLabel(QStringLiteral("[Device]"), groupDevice), 0, 0, 1, 2);
    device->addWidget(new QLabel(QStringLiteral("[Device Address]"), groupDevice), 0, 2, 1, 2);
    device->addWidget(new QLabel(QStringLiteral("[Registers]"), groupDevice), 0, 4, 1, 2);
    cbSpiNum = Combo(groupDevice, "cbSpiNum", {QStringLiteral("SPI 0"), QStringLiteral("SPI 1")});
    // The chip select list starts empty; loading a settings file fills it through UpdateCsnList
    // for the chosen SPI number.
    cbCSnDev = Combo(groupDevice, "cbCSnDev", {});
    cbSpiStand = Combo(groupDevice, "cbSpiStand", {QStringLiteral("standard"), QStringLiteral("nonstandard")});
    edReadAddr = Edit(groupDevice, "edReadAddr", QStringLiteral("0"));
    edWriteAddr = Edit(groupDevice, "edWriteAddr", QStringLiteral("0"));
    // Disabled by hand to agree with chkUseSame, which is checked below before any slot is
    // connected and so triggers nothing.
    edWriteAddr->setEnabled(false);
    cbDevWidth = Combo(groupDevice, "cbDevWidth", widths);
    chkUseSame = new QCheckBox(QStringLiteral("Use the same address \non reading and writing"), groupDevice);
    chkUseSame->setObjectName(QStringLiteral("chkUseSame"));
    chkUseSame->setChecked(true);
    cbRegAddWidth = Combo(groupDevice, "cbRegAddWidth", widths);
    cbDataWidth = Combo(groupDevice, "cbDataWidth", widths);
    cbAddressOrder = Combo(groupDevice, "cbAddressOrder", orders);
    cbDataOrder = Combo(groupDevice, "cbDataOrder", orders);
    AddRow(device, 1, 0, QStringLiteral("Number:"), cbSpiNum);
    AddRow(device, 2, 0, QStringLiteral("CSN:"), cbCSnDev);
    AddRow(device, 3, 0, QStringLiteral("SPI:"), cbSpiStand);
    AddRow(device, 1, 1, QStringLiteral("Read: 0x"), edReadAddr);
    AddRow(device, 2, 1, QStringLiteral("Write: 0x"), edWriteAddr);
    AddRow(device, 3, 1, QStringLiteral("Width:"), cbDevWidth);
    // Without a caption the check box takes both columns of the address pair; the data order in
    // the same row sits in columns 4 and 5.
    device->addWidget(chkUseSame, 4, 2, 1, 2);
    AddRow(device, 1, 2, QStringLiteral("Address Width:"), cbRegAddWidth);
    AddRow(device, 2, 2, QStringLiteral("Data Width:"), cbDataWidth);
    AddRow(device, 3, 2, QStringLiteral("Address Order:"), cbAddressOrder);
    AddRow(device, 4, 2, QStringLiteral("Data Order:"), cbDataOrder);
    btnLoad = Button(groupDevice, "btnLoad", QStringLiteral("Load"));
    btnSave = Button(groupDevice, "btnSave", QStringLiteral("Save"));
    device->addWidget(btnLoad, 0, 6);
    device->addWidget(btnSave, 1, 6);
    // The stretch factors 3 and 1 share the width between this group and the register range group.
    top->addWidget(groupDevice, 3);

    groupRegisters = new QGroupBox(QStringLiteral("SPI Registers"), central);
    groupRegisters->setObjectName(QStringLiteral("groupRegisters"));
    auto *range = new QGridLayout(groupRegisters);
    edStart = Edit(groupRegisters, "edStart", QStringLiteral("0"));
    edLength = Edit(groupRegisters, "edLength", QStringLiteral("0"));
    AddRow(range, 0, 0, QStringLiteral("Start: 0x"), edStart);
    AddRow(range, 1, 0, QStringLiteral("Length: 0x"), edLength);
    btnShow = Button(groupRegisters, "btnShow", QStringLiteral("Show"));
    btnClear = Button(groupRegisters, "btnClear", QStringLiteral("Clear"));
    btnReadAll = Button(groupRegisters, "btnReadAll", QStringLiteral("Read All"));
    btnWriteAll = Button(groupRegisters, "btnWriteAll", QStringLiteral("Write All"));
    range->addWidget(btnShow, 2, 0);
    range->addWidget(btnClear, 2, 1);
    range->addWidget(btnReadAll, 3, 0);
    range->addWidget(btnWriteAll, 3, 1);
    top->addWidget(groupRegisters, 1);

    // The table starts with no rows or columns, and its stretch gives it the height that the upper
    // row leaves.
    tableWidget = new QTableWidget(0, 0, central);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    outer->addWidget(tableWidget, 1);
    window->setCentralWidget(central);

    statusbar = new QStatusBar(window);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    window->setStatusBar(statusbar);

    // This has to stay last: it looks up the children that exist now by object name, so a widget
    // created or named later would not be connected. For example, clicked of btnSave goes to
    // on_btnSave_clicked, and renaming either side breaks the link without a compile error.
    QMetaObject::connectSlotsByName(window);
}

} // namespace TbxSpi
