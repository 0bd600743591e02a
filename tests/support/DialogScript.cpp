/*
 * Plays a fixed sequence of expected dialogs and fails the test when another kind turns up. Box,
 * File and Dialog append steps and return the script, so calls can be chained. Answer then takes
 * the steps from the front, one for each matching request. Done tells whether all steps were used.
 */
#include "DialogScript.h"

#include "DialogAnswers.h"

#include <gtest/gtest.h>

namespace {

// File dialogs of either form answer the same step.
bool SameKind(TbxDialogSeam::Kind step, TbxDialogSeam::Kind asked)
{
    const auto isFile = [](TbxDialogSeam::Kind kind) {
        return kind == TbxDialogSeam::FileDialog || kind == TbxDialogSeam::SaveFileName;
    };
    return step == asked || (isFile(step) && isFile(asked));
}

} // namespace

DialogScript::DialogScript()
    : m_guard([this](const TbxDialogSeam::Request &request) { return Answer(request); })
{
}

DialogScript &DialogScript::Box(const QString &textPart, QMessageBox::StandardButton button)
{
    m_steps.push_back({TbxDialogSeam::MessageBox, textPart, button, QString(), nullptr});
    return *this;
}

DialogScript &DialogScript::File(const QString &path)
{
    m_steps.push_back({TbxDialogSeam::FileDialog, QString(), QMessageBox::NoButton, path, nullptr});
    return *this;
}

DialogScript &DialogScript::Dialog(std::function<void(QDialog *)> operate)
{
    m_steps.push_back({TbxDialogSeam::ModalDialog, QString(), QMessageBox::NoButton, QString(), std::move(operate)});
    return *this;
}

bool DialogScript::Done() const { return m_steps.empty(); }

int DialogScript::Unexpected() const { return m_unexpected; }

const std::vector<TbxDialogSeam::Request> &DialogScript::Requests() const { return TbxDialogSeam::Requests(); }

QStringList DialogScript::BoxTexts() const
{
    QStringList texts;
    for (const TbxDialogSeam::Request &request : Requests()) {
        if (request.kind == TbxDialogSeam::MessageBox)
            texts.append(request.text);
    }
    return texts;
}

TbxDialogSeam::Answer DialogScript::Answer(const TbxDialogSeam::Request &request)
{
    TbxDialogSeam::Answer answer;
    // A request of the wrong kind leaves the step in the queue, so the expected dialog can still
    // use it later.
    if (m_steps.empty() || !SameKind(m_steps.front().kind, request.kind)) {
        ++m_unexpected;
        ADD_FAILURE() << "unexpected dialog: " << request.title.toStdString() << " / " << request.text.toStdString();
        answer.button = QMessageBox::Cancel;
        return answer;
    }
    // The step is copied and removed before operate runs, so a dialog opened from within it meets
    // the following step.
    const Step step = m_steps.front();
    m_steps.pop_front();
    if (step.kind == TbxDialogSeam::ModalDialog)
        return WorkDialog(request, step.operate);
    if (step.kind != TbxDialogSeam::MessageBox) {
        answer.accepted = !step.path.isEmpty();
        if (answer.accepted)
            answer.selected << step.path;
        return answer;
    }
    // A wrong text fails the test but does not stop it: the step is spent and its button still
    // answers. An empty textPart matches any text.
    EXPECT_TRUE(request.text.contains(step.textPart))
        << request.text.toStdString() << " lacks " << step.textPart.toStdString();
    answer.button = step.button;
    answer.accepted = true;
    return answer;
}
