/*
 * Lets the user pick a connection and opens it, while TbxConnectionWidgets does the filling,
 * checking, saving and opening. Edits arrive through slots that keep the helper's address and port
 * current, and OK turns the chosen kind into a text and a number for OpenLink. The dialog closes
 * as accepted only when that succeeds; after a failure it stays open for another try.
 */
#include "dialogs/TbxConnectDlg.h"

#include "ui_TbxConnectDlg.h"

#include "shared/TbxDialogDefs.h"
#include "util/TbxFormFit.h"


#include <QIntValidator>
#include <QPalette>

TbxConnectDlg::TbxConnectDlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TbxConnectDlg)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    // The helper stores these pointers, so it can only be built once setupUi has created the
    // widgets.
    connection = std::make_unique<TbxConnectionWidgets>(ui->comType, ui->lbTpye, ui->comNet, ui->lbPort, ui->edPort,
                                                        ui->comUart, ui->comUvc, ui->cbRemember);
    setPalette(QPalette(QColor(229, 234, 242)));
    InitDialog();
    TbxFormFit::WidenToTexts(*this);
}

TbxConnectDlg::~TbxConnectDlg()
{
    delete ui;
}

void TbxConnectDlg::InitDialog()
{
    // Connected before the widgets are filled, so that values set by FillInterfaces, such as the
    // remembered port, run through the same slots as user input.
    connect(ui->comType, SIGNAL(currentIndexChanged(const QString &)), this,
            SLOT(OnCbnSelchangeComboConnWay(const QString &)));
    connect(ui->btnConnect, SIGNAL(released()), this, SLOT(OnBnClickedOk()));
    connect(ui->btnCancel, SIGNAL(released()), this, SLOT(OnBnClickedCancel()));
    connect(ui->edPort, SIGNAL(textChanged(QString)), this, SLOT(OnPortTextChanged(QString)));

    // The validator has no range of its own; the port's limits are checked on OK.
    ui->edPort->setValidator(new QIntValidator(ui->edPort));
    ui->comNet->clear();
    ui->edPort->setText(QString::number(connection->port));

    // Filling comes first: the next call reads the selected type, and the one after it the
    // selected address.
    connection->FillInterfaces();
    connection->ShowConnectionWidgets(QString());
    connection->SelectRememberedAddress();
    // Ticked whatever flag was stored; the stored flag only decides whether FillInterfaces
    // preselects an address.
    ui->cbRemember->setChecked(true);
    connection->settingsNotes.Tell(this);
}

void TbxConnectDlg::OnIPCbTextChanged(QString ipStr)
{
    connection->ipAddress = ipStr;
}

void TbxConnectDlg::OnPortTextChanged(QString portStr)
{
    // A text that is no number gives port 0, which CheckNetworkTarget refuses later.
    connection->port = TbxConnectionSettings::PortFromText(portStr);
}

void TbxConnectDlg::OnCbnSelchangeComboConnWay(const QString &type)
{
    connection->ShowConnectionWidgets(type);
}

void TbxConnectDlg::OnBnClickedCancel()
{
    reject();
}

void TbxConnectDlg::OnBnClickedOk()
{
    // Saved before any check, so the choices are kept even if the target is refused or the link
    // does not open.
    connection->SaveSettings();

    QString text;
    unsigned number = 0;
    const QString type = ui->comType->currentText();
    if (type == TBX_CONN_KIND_NETWORK) {
        const QString &ipAddress = connection->ipAddress;
        if (!connection->CheckNetworkTarget())
            return;
        // RememberAddress changes the history after the first save, so a second one is needed to
        // store it.
        if (connection->RememberAddress(ipAddress + TBX_NETWORK_ADDRESS_SEPARATOR + QString::number(connection->port)))
            connection->SaveSettings();
        text = ipAddress;
        number = connection->port;
    } else if (type == TBX_CONN_KIND_SERIAL_PORT) {
        // The network branch writes this flag inside RememberAddress; here it has to be done
        // directly.
        connection->WriteRememberFlag();
        text = connection->SerialPortText();
    } else if (type == TBX_CONN_KIND_UVC) {
        const QStringList &uvcDevices = connection->UvcDevices();
        const int index = ui->comUvc->currentIndex();
        // currentIndex is -1 for an empty list; text then stays empty.
        if (index >= 0 && index < uvcDevices.size())
            text = uvcDevices.at(index);
    }

    if (connection->OpenLink(text, number))
        accept();
}
