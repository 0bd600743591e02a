#pragma once

#include "dialogs/TbxConnectionWidgets.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class TbxConnectDlg;
}

// Modal dialog that chooses a connection back-end with its address, port or device,
// remembers the choices and opens the board link. Run it with exec(): Accepted means
// that the opening of the link was started.
class TbxConnectDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxConnectDlg(QWidget *parent = nullptr);
    ~TbxConnectDlg() override;

public slots:
    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnCbnSelchangeComboConnWay(const QString &type);
    void OnIPCbTextChanged(QString ipStr);
    void OnPortTextChanged(QString portStr);

private:
    void InitDialog();

    Ui::TbxConnectDlg *ui = nullptr;
    std::unique_ptr<TbxConnectionWidgets> connection;
};
