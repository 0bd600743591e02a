/*
 * Drives the connection widgets of a dialog that owns them. FillInterfaces loads back-ends,
 * addresses and devices and has to run first; ShowConnectionWidgets then shows the fields of one
 * kind. The address and port to connect to live in ipAddress and port, apart from the widgets, and
 * are what CheckNetworkTarget judges. Saving passes the current selections and the history to
 * TbxConnectionSettings, and OpenLink finally selects the back-end and opens it.
 */
#include "dialogs/TbxConnectionWidgets.h"

#include "shared/TbxDialogDefs.h"
#include "shared/TbxSettingsKeys.h"
#include "dialogs/TbxDialogHost.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/TbxMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Keeps plain pointers and owns none of the widgets, so they have to outlive this object.
TbxConnectionWidgets::TbxConnectionWidgets(QComboBox *type, QLabel *label, QComboBox *address, QLabel *portText,
                                           QLineEdit *portField, QComboBox *serialPort, QComboBox *uvcDevice,
                                           QCheckBox *remember)
    : typeBox(type)
    , typeLabel(label)
    , addressBox(address)
    , portLabel(portText)
    , portEdit(portField)
    , serialBox(serialPort)
    , uvcBox(uvcDevice)
    , rememberBox(remember)
{
}

// Returns true only when the remember flag is not set and no address was preselected. False also
// covers a missing back-end, in which case the rest of the widgets stay unfilled.
bool TbxConnectionWidgets::FillInterfaces()
{
    CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
    const unsigned count = manager->GetInterfaceCount();
    if (count == 0)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        CommInterface *backend = manager->GetInterface(i);
        // Stops instead of skipping: a row number in the box doubles as the back-end's index in
        // OpenLink, and a gap would shift the later ones.
        if (!backend)
            return false;
        typeBox->addItem(backend->GetName());
    }
    typeBox->setCurrentIndex(TbxConnectionSettings::ReadCommWay(typeBox->count(), &settingsNotes));

    TbxConnectionSettings::LoadAddressHistory(addressHistory, &settingsNotes);
    // Added in history order, because SelectRememberedAddress uses the row as an index into
    // addressHistory.
    for (const auto &entry : addressHistory)
        addressBox->addItem(entry.first);

    bool forgotten = false;
    if (!TbxConnectionSettings::ReadRememberFlag(&settingsNotes)) {
        // Adding the first item to an empty combo box selects it, so the selection has to be
        // cleared explicitly.
        addressBox->setCurrentIndex(-1);
        forgotten = true;
    } else if (!addressHistory.empty()) {
        addressBox->setCurrentIndex(0);
        portEdit->setText(QString::number(addressHistory.front().second));
    }

    // A port the system does not list (a USB adapter it misses, a pseudo-terminal) can be typed.
    serialBox->setEditable(true);
    // A typed name stays in the edit field and is not added to the list of detected ports.
    serialBox->setInsertPolicy(QComboBox::NoInsert);
    serialBox->setCurrentIndex(0);
    const QString remembered = TbxConnectionSettings::ReadSerialPortName();
    // Comes after setCurrentIndex, which would replace the edit text with the selected item's.
    if (!remembered.isEmpty())
        serialBox->setEditText(remembered);
    FillUvcDevices();
    uvcBox->setCurrentIndex(0);
    return forgotten;
}

void TbxConnectionWidgets::FillUvcDevices()
{
    if (TBX_UVC_DEVICE_ID.isEmpty())
        return;
    uvcBox->addItem(TBX_UVC_DEVICE_ID);
    // Kept parallel to the box, so that a row of the box is also an index into uvcDevices.
    uvcDevices.append(TBX_UVC_DEVICE_ID);
}

void TbxConnectionWidgets::RefreshSerialPorts()
{
    // Taken before clear(), which also empties the edit field. Putting it back afterwards keeps a
    // typed or remembered port that the system does not list.
    const QString chosen = SerialPortText();
    serialBox->clear();
    serialPorts.clear();
    serialPorts = TbxConnectionSettings::SerialPortNames();
    serialBox->addItems(serialPorts);
    if (!chosen.isEmpty())
        serialBox->setEditText(chosen);
}

QString TbxConnectionWidgets::SerialPortText() const
{
    return serialBox->currentText().trimmed();
}

void TbxConnectionWidgets::ShowConnectionWidgets(QString kind)
{
    // An empty kind means the one now selected. A kind that matches none of the three names leaves
    // the widgets as they are.
    if (kind.isEmpty())
        kind = typeBox->currentText();
    if (kind == TBX_CONN_KIND_NETWORK) {
        typeLabel->setText(QStringLiteral("IP Address :"));
        addressBox->show();
        portLabel->show();
        portEdit->show();
        serialBox->hide();
        uvcBox->hide();
    } else if (kind == TBX_CONN_KIND_SERIAL_PORT) {
        typeLabel->setText(QStringLiteral("Serial Port :"));
        addressBox->hide();
        portLabel->hide();
        portEdit->hide();
        serialBox->show();
        uvcBox->hide();
        // The ports are listed again each time this kind is shown, so an adapter plugged in
        // meanwhile appears.
        RefreshSerialPorts();
    } else if (kind == TBX_CONN_KIND_UVC) {
        typeLabel->setText(QStringLiteral("Uvc Device :"));
        addressBox->hide();
        portLabel->hide();
        portEdit->hide();
        serialBox->hide();
        uvcBox->show();
    }
}

void TbxConnectionWidgets::SelectRememberedAddress()
{
    // Nothing is taken over when no row is selected (-1). Rows and history match only until
    // RememberAddress reorders the history, so this belongs before it.
    const int index = addressBox->currentIndex();
    if (index < 0 || index >= int(addressHistory.size()))
        return;
    ipAddress = addressHistory[size_t(index)].first;
    port = quint32(addressHistory[size_t(index)].second);
}

void TbxConnectionWidgets::SaveSettings()
{
    // indexOf gives -1 for a typed port that is not in the list; the name saved beside it still
    // identifies the port.
    TbxConnectionSettings::SaveSettings(typeBox->currentIndex(), addressHistory, serialPorts.indexOf(SerialPortText()),
                                        SerialPortText(), uvcBox->currentIndex());
}

void TbxConnectionWidgets::WriteRememberFlag()
{
    TbxConnectionSettings::WriteRememberFlag(rememberBox->isChecked());
}

bool TbxConnectionWidgets::CheckNetworkTarget() const
{
    // The address is checked first and the method returns at the first failure, so the user sees
    // one message at a time.
    if (!TbxConnectionSettings::IsValidAddress(ipAddress)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("The IP address is not valid!\n"));
        return false;
    }
    if (!TbxConnectionSettings::IsValidPort(port)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("The port is not valid!\n"));
        return false;
    }
    return true;
}

bool TbxConnectionWidgets::RememberAddress(const QString &text)
{
    // Written before the early return, so that clearing the box is stored too.
    WriteRememberFlag();
    QString host;
    int hostPort = 0;
    if (!rememberBox->isChecked() || !TbxConnectionSettings::SplitAddress(text, host, hostPort))
        return false;
    TbxConnectionSettings::PutFirst(addressHistory, host, hostPort);
    return true;
}

bool TbxConnectionWidgets::OpenLink(const QString &text, unsigned number)
{
    // The back-end is selected before Open is called; without a current host this step is skipped.
    if (TbxDialogHost *host = TbxDialogHost::Current())
        host->SelectInterface(typeBox->currentIndex());

    Communicator *comm = Communicator::GetInstance();
    if (!comm->Open(text, number)) {
        TbxMessageBox::Error(QStringLiteral("Error"), comm->GetLaseErrorMessage());
        return false;
    }
    // Set only after a successful Open, so a failed attempt keeps the previous text.
    TbxDebugManager::getInstance()->connectionText = text;
    return true;
}
