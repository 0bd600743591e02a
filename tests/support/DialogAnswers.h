#pragma once

#include "util/TbxDialogSeam.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// Answers every message box with button and every file dialog with the next queued path (an
// empty one cancels), else with file (empty: cancelled); records every request. Installed
// for the object's lifetime.
class DialogAnswers
{
public:
    DialogAnswers();

    // Queues the path the next file dialog chooses; an empty path cancels it.
    DialogAnswers &File(const QString &path);

    // Message boxes shown so far as "title<separator>text".
    QStringList Messages(const QString &separator = QStringLiteral(": ")) const;
    // Message box requests shown so far.
    std::vector<TbxDialogSeam::Request> Boxes() const;
    int FileDialogs() const;

    // The answer of every file dialog once the queue is empty; empty cancels.
    QString file;
    QMessageBox::StandardButton button = QMessageBox::Ok;

private:
    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request);

    std::deque<QString> m_files;
    TbxDialogSeam::ScopedResponder m_guard;
};

// A responder that answers every file dialog with path (empty: cancelled) and every message
// box with button, for tests that install and replace responders themselves.
TbxDialogSeam::Responder AnswerAll(const QString &path, QMessageBox::StandardButton button = QMessageBox::Ok);
