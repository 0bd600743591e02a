#include "util/TbxDialogSeam.h"

#include <QDialog>

namespace {

TbxDialogSeam::Responder g_responder;
std::vector<TbxDialogSeam::Request> g_requests;

TbxDialogSeam::Answer runFileDialog(const TbxDialogSeam::Request &request)
{
    QFileDialog dialog(request.parent);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(request.acceptMode);
    dialog.setFileMode(request.fileMode);
    if (request.fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.startPath.isEmpty())
        dialog.setDirectory(request.startPath);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);

    TbxDialogSeam::Answer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    if (answer.accepted)
        answer.selected = dialog.selectedFiles();
    return answer;
}

TbxDialogSeam::Answer runSaveFileName(const TbxDialogSeam::Request &request)
{
    TbxDialogSeam::Answer answer;
    const QString chosen =
        QFileDialog::getSaveFileName(request.parent, request.title, request.startPath, request.filter);
    answer.accepted = !chosen.isEmpty();
    if (answer.accepted)
        answer.selected << chosen;
    return answer;
}

TbxDialogSeam::Answer runMessageBox(const TbxDialogSeam::Request &request)
{
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    TbxDialogSeam::Answer answer;
    answer.button = static_cast<QMessageBox::StandardButton>(box.exec());
    answer.accepted = answer.button != QMessageBox::NoButton;
    return answer;
}

TbxDialogSeam::Answer runModalDialog(const TbxDialogSeam::Request &request)
{
    TbxDialogSeam::Answer answer;
    answer.accepted = request.dialog && request.dialog->exec() == QDialog::Accepted;
    return answer;
}

} // namespace

void TbxDialogSeam::SetResponder(Responder responder)
{
    g_responder = std::move(responder);
    g_requests.clear();
}

bool TbxDialogSeam::HasResponder()
{
    return static_cast<bool>(g_responder);
}

const std::vector<TbxDialogSeam::Request> &TbxDialogSeam::Requests()
{
    return g_requests;
}

TbxDialogSeam::Answer TbxDialogSeam::Run(const Request &request)
{
    if (g_responder) {
        g_requests.push_back(request);
        return g_responder(request);
    }
    switch (request.kind) {
    case FileDialog:
        return runFileDialog(request);
    case SaveFileName:
        return runSaveFileName(request);
    case MessageBox:
        return runMessageBox(request);
    case ModalDialog:
        return runModalDialog(request);
    }
    return Answer();
}

bool TbxDialogSeam::RunModal(QDialog &dialog, QWidget *parent)
{
    Request request;
    request.kind = ModalDialog;
    request.title = dialog.windowTitle();
    request.parent = parent;
    request.dialog = &dialog;
    return Run(request).accepted;
}
