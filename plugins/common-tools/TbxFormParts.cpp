#include "TbxFormParts.h"

#include "util/QFileDialogEx.h"
#include "util/TbxDialogSeam.h"

namespace TbxBusEdit {

QString AskSettingsSaveName(const QString &title, const QString &proposed, const QString &filter)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::SaveFileName;
    request.acceptMode = QFileDialog::AcceptSave;
    request.title = title;
    request.startPath = proposed;
    request.filter = QFileDialogEx::NameFilters(filter);
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
}

} // namespace TbxBusEdit
