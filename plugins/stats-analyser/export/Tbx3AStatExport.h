#pragma once

#include <QString>

#include <functional>

class QIODevice;
class QWidget;

namespace TUNEBENCH {

// What one statistics dialog's export shows and proposes.
struct Tbx3AExportSpec {
    QString name;        // the statistics named in the messages: "AE", "AF", "AWB", "Detail AE", ...
    QString defaultName; // the proposed file name; %1 is the time stamp
    QString filter;      // name filter of the save dialog; empty: none
    QString noDataText;
    bool criticalFailure = false; // failures in an "Error" box; else a "Warning" box
    QString successText;
    QWidget *parent = nullptr;

    static Tbx3AExportSpec Ae(QWidget *parent);
    static Tbx3AExportSpec Af(QWidget *parent);
    static Tbx3AExportSpec Awb(QWidget *parent);
    // The detail dialogs: name "Detail AE" or "Detail AWB"; boxes and dialog without a parent.
    static Tbx3AExportSpec Detail(const QString &name);
};

// Writes the text into an open device; false when the loaded table holds none of its statistics.
using Tbx3AExportWriter = std::function<bool(QIODevice *)>;

// The export of a statistics dialog: without data a warning; else the stamped default name, the
// save dialog (cancel ends it), the text built in memory and replacing the chosen file as a whole,
// and the result box. A text without statistics or a file that cannot be written shows the
// failure box and leaves the file as it was.
void RunStatExport(const Tbx3AExportSpec &spec, bool hasData, const Tbx3AExportWriter &writer);

} // namespace TUNEBENCH
