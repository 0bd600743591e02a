#pragma once

#include "TbxCoreExport.h"

#include <QProgressBar>

// A status-bar bar for a send to the board: hidden while none runs, "sent of total packets" while one does.
class TBXCORE_EXPORT TransferProgress : public QProgressBar
{
    Q_OBJECT

public:
    explicit TransferProgress(QWidget *parent = nullptr);

public slots:
    // Shows the bar at sent of total; a total of 0 (not known yet) shows it busy.
    void OnProgress(quint32 sent, quint32 total);
    // Hides the bar: the send has ended.
    void OnEnded();
};
