#pragma once

#include "util/TbxDialogSeam.h"

#include <QString>
#include <QStringList>

#include <deque>

// Answers every message box with Ok (a question with the next queued button, No when none is
// queued) and records it as "title: text"; answers each file or folder dialog with the next
// queued selection (none queued, or an empty one: cancelled).
class StitchAnswers
{
public:
    StitchAnswers();

    StitchAnswers &Select(const QStringList &paths);
    StitchAnswers &Select(const QString &path) { return Select(path.isEmpty() ? QStringList() : QStringList{path}); }
    StitchAnswers &Press(QMessageBox::StandardButton button);
    QStringList Boxes() const { return m_boxes; }
    int FileDialogs() const { return m_fileDialogs; }
    // The folder or path each file dialog started at, in order.
    QStringList StartPaths() const { return m_startPaths; }

private:
    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request);

    std::deque<QStringList> m_selections;
    std::deque<QMessageBox::StandardButton> m_presses;
    QStringList m_boxes;
    int m_fileDialogs = 0;
    QStringList m_startPaths;
    TbxDialogSeam::ScopedResponder m_guard;
};

// Writes a grey JPEG of that size; false when it cannot be written.
bool WriteJpeg(const QString &path, int width = 400, int height = 400);
// Writes bytes into path; false when it cannot be written.
bool WriteBytes(const QString &path, const QByteArray &bytes);

// Loads a small table of that chip code name into the table manager; false (with a test failure)
// when it does not load.
bool LoadChipTable(const QString &codeName);
