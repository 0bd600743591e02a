#include "DialogScript.h"

#include <gtest/gtest.h>

DialogScript::DialogScript()
    : m_guard([this](const TbxDialogSeam::Request &request) { return Answer(request); })
{
}

DialogScript &DialogScript::Box(const QString &textPart, QMessageBox::StandardButton button)
{
    m_steps.push_back({false, textPart, button, QString()});
    return *this;
}

DialogScript &DialogScript::File(const QString &path)
{
    m_steps.push_back({true, QString(), QMessageBox::NoButton, path});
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
    const bool isFile = request.kind != TbxDialogSeam::MessageBox;
    if (m_steps.empty() || m_steps.front().file != isFile) {
        ++m_unexpected;
        ADD_FAILURE() << "unexpected dialog: " << request.title.toStdString() << " / " << request.text.toStdString();
        answer.button = QMessageBox::Cancel;
        return answer;
    }
    const Step step = m_steps.front();
    m_steps.pop_front();
    if (isFile) {
        answer.accepted = !step.path.isEmpty();
        if (answer.accepted)
            answer.selected << step.path;
        return answer;
    }
    EXPECT_TRUE(request.text.contains(step.textPart))
        << request.text.toStdString() << " lacks " << step.textPart.toStdString();
    answer.button = step.button;
    answer.accepted = true;
    return answer;
}
