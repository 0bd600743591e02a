/*
 * Turns a page's file question into a dialog request, runs it through the seam and hands back one
 * path. The public functions differ only in the request they fill; FirstChoice reduces the answer
 * to a string, where empty means that nothing was chosen.
 */
#include "common/DisPageDialogs.h"

#include "util/TbxDialogSeam.h"

namespace DisPageDialogs {
namespace {

QString FirstChoice(const TbxDialogSeam::Request &request)
{
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    // An accepted dialog with an empty selection counts as cancelled, and first() is not called on
    // an empty list.
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
}

} // namespace

QString PickFolder()
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.fileMode = QFileDialog::Directory;
    return FirstChoice(request);
}

QString OpenFile(const QString &caption, const QString &filter, QWidget *parent)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.title = caption;
    request.fileMode = QFileDialog::ExistingFile;
    request.filter = filter;
    request.parent = parent;
    return FirstChoice(request);
}

QString SaveFile(const QString &caption, const QString &proposed)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::SaveFileName;
    request.title = caption;
    request.acceptMode = QFileDialog::AcceptSave;
    request.startPath = proposed;
    return FirstChoice(request);
}

} // namespace DisPageDialogs
