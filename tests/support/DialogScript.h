#pragma once

#include "util/TbxDialogSeam.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

// Answers every message box and file dialog from a script, in order. A request that the
// script does not expect is answered with Cancel (or a cancelled dialog), counted and
// fails the test. Installed for the object's lifetime.
class DialogScript
{
public:
    DialogScript();

    // The next message box; its text must contain textPart.
    DialogScript &Box(const QString &textPart, QMessageBox::StandardButton button);
    // The next file dialog chooses path; an empty path cancels it.
    DialogScript &File(const QString &path);
    // The next program dialog run modally; operate works its controls and accepts or rejects it.
    DialogScript &Dialog(std::function<void(QDialog *)> operate);

    bool Done() const;
    int Unexpected() const;
    const std::vector<TbxDialogSeam::Request> &Requests() const;
    // Texts of the message boxes shown so far.
    QStringList BoxTexts() const;

private:
    struct Step {
        TbxDialogSeam::Kind kind;
        QString textPart;
        QMessageBox::StandardButton button;
        QString path;
        std::function<void(QDialog *)> operate;
    };

    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request);

    std::deque<Step> m_steps;
    int m_unexpected = 0;
    TbxDialogSeam::ScopedResponder m_guard;
};
