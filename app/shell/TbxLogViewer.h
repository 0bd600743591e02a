#pragma once

#include <QWidget>

class OrbLogger;

namespace Ui {
class TbxLogViewer;
}
class TbxLogPage;

// The log dock's widget: one page per framework logger and the busy indicator of
// serial transfers.
class TbxLogViewer : public QWidget
{
    Q_OBJECT

public:
    explicit TbxLogViewer(QWidget *parent = nullptr);
    ~TbxLogViewer() override;

    QSize sizeHint() const override;

    Ui::TbxLogViewer *ui = nullptr;

signals:
    void ErrorOccured();

public slots:
    void OnNewLoggerCreated(OrbLogger *newLogger);
    void OnLoggerFocused(TbxLogPage *page);
    void OnShowBusyProcess(bool isBusy);
    void OnErrorOccured();

private:
    void AddLoggerPages();
};
