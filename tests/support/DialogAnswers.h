#pragma once

#include "util/TbxDialogSeam.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

// Answers every message box with button and every file dialog with the next queued path (an
// empty one cancels), else with file (empty: cancelled); a program dialog is worked by dialog
// (none: rejected). Records every request. Installed for the object's lifetime.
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
    // Works the controls of a program dialog run modally; it accepts or rejects it.
    std::function<void(QDialog *)> dialog;

private:
    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request);

    std::deque<QString> m_files;
    TbxDialogSeam::ScopedResponder m_guard;
};

// Answers file dialogs with the queued selections (none left: cancelled), message boxes with Ok,
// and works program dialogs with the queued operations (none left: rejected); records the message
// boxes as "title: text" and counts the program dialogs. Installed for the object's lifetime.
class QueuedAnswers
{
public:
    QueuedAnswers();
    std::vector<QStringList> selections;
    std::vector<std::function<void(QDialog *)>> dialogs;
    QStringList boxes;
    int dialogCount = 0;

private:
    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request);
    TbxDialogSeam::ScopedResponder m_guard;
};

// A responder that answers every file dialog with path (empty: cancelled) and every message
// box with button, and rejects program dialogs, for tests that install and replace
// responders themselves.
TbxDialogSeam::Responder AnswerAll(const QString &path, QMessageBox::StandardButton button = QMessageBox::Ok);

// Lets operate work the dialog of a ModalDialog request (none: it is rejected); accepted when
// the dialog was accepted.
TbxDialogSeam::Answer WorkDialog(const TbxDialogSeam::Request &request, const std::function<void(QDialog *)> &operate);
