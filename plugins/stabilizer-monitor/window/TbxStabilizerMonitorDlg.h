#pragma once

#include "view/TbxDISStream.h"

#include <QDialog>

#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QTableCtrlEx;

namespace TbxDIS {

// The DIS debug monitor's window: the sensor stream view as its one tab page and a status strip
// that follows the view's capture status; the title carries the link state.
class TbxStabilizerMonitorDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxStabilizerMonitorDlg(QWidget *parent = nullptr);
    ~TbxStabilizerMonitorDlg() override;

    bool InitDialog();
    bool InitTabPages();
    void ResetStatus();

    TbxDISStream &View() { return m_view; }
    QLabel *StatusLabel() const { return m_form->labelStatus; }
    QProgressBar *StatusBar() const { return m_form->progressBar; }

public slots:
    void StatusChanged(bool start);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Form {
        QGridLayout *gridLayout = nullptr;
        QTableCtrlEx *tabWidget = nullptr;
        QWidget *widgetStatus = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QLabel *labelStatus = nullptr;
        QProgressBar *progressBar = nullptr;
    };

    void SetupForm();

    // A member, so it leaves the tab control before the window's children go.
    TbxDISStream m_view;
    std::unique_ptr<Form> m_form;
};

} // namespace TbxDIS
