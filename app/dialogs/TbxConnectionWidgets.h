#pragma once

#include "dialogs/TbxConnectionSettings.h"

#include "util/TbxSettingsNumbers.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The connection part of the connection dialog and the start-up guide: the dialog's
// connection widgets, the remembered addresses and the chosen address and port.
// The widgets stay owned by the dialog.
class TbxConnectionWidgets
{
public:
    TbxConnectionWidgets(QComboBox *type, QLabel *label, QComboBox *address, QLabel *portText,
                         QLineEdit *portField, QComboBox *serialPort, QComboBox *uvcDevice, QCheckBox *remember);

    // Lists the back-ends, the remembered addresses and the UVC device. True when the
    // remember flag is off and the address choice was cleared; false as well when no
    // back-end could be listed.
    bool FillInterfaces();
    // Shows the widgets of the connection kind (the current one when empty).
    void ShowConnectionWidgets(QString kind);
    // Takes address and port from the remembered entry selected in the address box.
    void SelectRememberedAddress();
    void SaveSettings();
    void WriteRememberFlag();
    // Checks the network address and port; shows the error and returns false when
    // either is refused.
    bool CheckNetworkTarget() const;
    // Writes the remember flag and, when it is set, puts "address:port" first in the
    // history; true when the history changed and the settings are to be saved.
    bool RememberAddress(const QString &text);
    // Selects the chosen back-end in the connection tool bar and opens the link to
    // text (and port number); shows the error and returns false when that fails.
    bool OpenLink(const QString &text, unsigned number);

    const QStringList &SerialPorts() const { return serialPorts; }
    // The serial port chosen from the list or typed (a device name or path).
    QString SerialPortText() const;
    const QStringList &UvcDevices() const { return uvcDevices; }

    QString ipAddress;
    quint32 port = TbxConnectionSettings::DEFAULT_PORT;
    // The settings FillInterfaces found to be no numbers, for the dialog to tell the user.
    TbxSettingsNumbers settingsNotes;

private:
    void FillUvcDevices();
    void RefreshSerialPorts();

    QComboBox *typeBox = nullptr;
    QLabel *typeLabel = nullptr;
    QComboBox *addressBox = nullptr;
    QLabel *portLabel = nullptr;
    QLineEdit *portEdit = nullptr;
    QComboBox *serialBox = nullptr;
    QComboBox *uvcBox = nullptr;
    QCheckBox *rememberBox = nullptr;
    TbxConnectionSettings::AddressHistory addressHistory;
    QStringList serialPorts;
    QStringList uvcDevices;
};
