#pragma once

#include "regview/TbxTableWriteWatch.h"

#include <QWidget>

class Ui_TbxRWPanel;

// The strip above the register page area: board transfers of the whole table (All Read,
// All Write) and of the page on screen (Read Page, Write Page), the process-wide Auto Write
// switch, and the title of the page on screen.
class TbxRWPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRWPanel(QWidget *parent = nullptr);
    ~TbxRWPanel() override;

    // True after construction; the value editors ask it after every user change.
    bool IsAutoWrite() const;
    void SetPageTitle(const QString &title);
    void ShowPageTitle(bool show);
    void EnableTableButtons();
    void EnablePageButtons();

private slots:
    void OnBnClickedlAllRead();
    void OnBnClickedAutoWrite();
    void OnBnClickedReadPage();
    void OnBnClickedWritePage();
    void OnBnClickedAllWrite();

private:
    Q_DISABLE_COPY(TbxRWPanel)

    void InitToolTips();
    void InitConnections();
    // Warns "Communication is not ready." when the link is not connected.
    bool CheckCommReady();

    Ui_TbxRWPanel *ui = nullptr;
    bool m_autoWrite = true;
    // All Write's feedback in the host's status.
    TbxTableWriteWatch m_writeWatch;
};
