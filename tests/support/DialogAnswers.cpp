/*
 * Supplies canned answers to dialogs so that tests run without a user. DialogAnswers and
 * QueuedAnswers each install their Answer method as the responder, which sorts requests by kind:
 * message box, program dialog or file dialog. Both pass program dialogs to WorkDialog. The lists
 * of boxes and file dialogs in DialogAnswers are filtered from the requests recorded by the seam.
 */
#include "DialogAnswers.h"

#include <QDialog>

namespace {

TbxDialogSeam::Answer Choose(const QString &path)
{
    TbxDialogSeam::Answer answer;
    answer.accepted = !path.isEmpty();
    if (answer.accepted)
        answer.selected << path;
    return answer;
}

TbxDialogSeam::Answer Press(QMessageBox::StandardButton button)
{
    TbxDialogSeam::Answer answer;
    answer.accepted = true;
    answer.button = button;
    return answer;
}

} // namespace

TbxDialogSeam::Answer WorkDialog(const TbxDialogSeam::Request &request, const std::function<void(QDialog *)> &operate)
{
    TbxDialogSeam::Answer answer;
    if (!request.dialog)
        return answer;
    // Set before operate runs, so a dialog that it neither accepts nor rejects counts as rejected.
    request.dialog->setResult(QDialog::Rejected);
    if (operate)
        operate(request.dialog);
    answer.accepted = request.dialog->result() == QDialog::Accepted;
    return answer;
}

DialogAnswers::DialogAnswers()
    : m_guard([this](const TbxDialogSeam::Request &request) { return Answer(request); })
{
}

DialogAnswers &DialogAnswers::File(const QString &path)
{
    m_files.push_back(path);
    return *this;
}

QStringList DialogAnswers::Messages(const QString &separator) const
{
    QStringList texts;
    for (const TbxDialogSeam::Request &request : Boxes())
        texts << request.title + separator + request.text;
    return texts;
}

std::vector<TbxDialogSeam::Request> DialogAnswers::Boxes() const
{
    std::vector<TbxDialogSeam::Request> boxes;
    for (const TbxDialogSeam::Request &request : TbxDialogSeam::Requests()) {
        if (request.kind == TbxDialogSeam::MessageBox)
            boxes.push_back(request);
    }
    return boxes;
}

int DialogAnswers::FileDialogs() const
{
    int count = 0;
    for (const TbxDialogSeam::Request &request : TbxDialogSeam::Requests())
        count += request.kind == TbxDialogSeam::FileDialog || request.kind == TbxDialogSeam::SaveFileName ? 1 : 0;
    return count;
}

TbxDialogSeam::Answer DialogAnswers::Answer(const TbxDialogSeam::Request &request)
{
    if (request.kind == TbxDialogSeam::MessageBox)
        return Press(button);
    if (request.kind == TbxDialogSeam::ModalDialog)
        return WorkDialog(request, dialog);
    if (m_files.empty())
        return Choose(file);
    // A queued empty path uses up its turn and cancels that dialog; file does not step in for it.
    const QString path = m_files.front();
    m_files.pop_front();
    return Choose(path);
}

QueuedAnswers::QueuedAnswers()
    : m_guard([this](const TbxDialogSeam::Request &request) { return Answer(request); })
{
}

TbxDialogSeam::Answer QueuedAnswers::Answer(const TbxDialogSeam::Request &request)
{
    TbxDialogSeam::Answer answer;
    if (request.kind == TbxDialogSeam::MessageBox) {
        boxes << request.title + QStringLiteral(": ") + request.text;
        answer.accepted = true;
        answer.button = QMessageBox::Ok;
        return answer;
    }
    if (request.kind == TbxDialogSeam::ModalDialog) {
        ++dialogCount;
        std::function<void(QDialog *)> operate;
        // The operation leaves the queue before it runs, so a program dialog opened from within it
        // takes the next one.
        if (!dialogs.empty()) {
            operate = dialogs.front();
            dialogs.erase(dialogs.begin());
        }
        return WorkDialog(request, operate);
    }
    if (selections.empty())
        return answer;
    answer.selected = selections.front();
    selections.erase(selections.begin());
    // An empty selection in the queue cancels one dialog and leaves the later ones in place.
    answer.accepted = !answer.selected.isEmpty();
    return answer;
}

TbxDialogSeam::Responder AnswerAll(const QString &path, QMessageBox::StandardButton button)
{
    // Path and button are captured by value, so the responder can outlive this call.
    return [path, button](const TbxDialogSeam::Request &request) {
        if (request.kind == TbxDialogSeam::ModalDialog)
            return WorkDialog(request, nullptr);
        return request.kind == TbxDialogSeam::MessageBox ? Press(button) : Choose(path);
    };
}
