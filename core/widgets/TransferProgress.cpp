/*
 * Shows the bar at each progress report and hides it when the send ends.
 */
#include "widgets/TransferProgress.h"

#include <algorithm>
#include <climits>

TransferProgress::TransferProgress(QWidget *parent)
    : QProgressBar(parent)
{
    setObjectName(QStringLiteral("progressSend"));
    setTextVisible(true);
    hide();
}

void TransferProgress::OnProgress(quint32 sent, quint32 total)
{
    // QProgressBar counts in int, so larger totals are cut to INT_MAX while the text keeps the
    // full numbers.
    const int maximum = int(std::min<quint32>(total, INT_MAX));
    setRange(0, maximum);
    // Held to the maximum because QProgressBar ignores a value outside its range.
    setValue(int(std::min<quint32>(sent, quint32(maximum))));
    setFormat(maximum > 0 ? tr("%1 of %2 packets sent").arg(sent).arg(total) : QString());
    show();
}

void TransferProgress::OnEnded()
{
    hide();
    reset();
}
