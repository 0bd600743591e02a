#pragma once

#include <QString>

class QWidget;

// The file dialogs of the tool's pages, run through the dialog seam.
namespace DisPageDialogs {

// An existing folder; empty when cancelled.
QString PickFolder();
// A file to open; empty when cancelled.
QString OpenFile(const QString &caption, const QString &filter, QWidget *parent = nullptr);
// A target file, proposing the given name; empty when cancelled.
QString SaveFile(const QString &caption, const QString &proposed);

} // namespace DisPageDialogs
