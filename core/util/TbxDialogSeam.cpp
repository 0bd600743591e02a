/*
 * Takes a dialog request through one path, whether a Qt dialog or an installed responder answers
 * it. Run settles the start path of file kinds, Dispatch picks who answers, and Run then completes
 * save names and passes the choice to PathManager, from which StartFolder reads the next start.
 * Message boxes and modal dialogs skip those file steps. The responder and the record of requests
 * are globals without a lock, so calls belong on one thread. SetResponder empties the record, so
 * Requests must be read before the responder is replaced or a ScopedResponder ends.
 */
#include "util/TbxDialogSeam.h"

#include "util/PathManager.h"
#include "util/TbxFormFit.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

TbxDialogSeam::Responder g_responder;
// Grows only while a responder is installed. The copies hold parent and dialog as raw pointers,
// which are good only as long as the caller's objects live.
std::vector<TbxDialogSeam::Request> g_requests;

bool IsFileKind(TbxDialogSeam::Kind kind)
{
    return kind == TbxDialogSeam::FileDialog || kind == TbxDialogSeam::SaveFileName;
}

bool IsSave(const TbxDialogSeam::Request &request)
{
    // SaveFileName counts as a save whatever acceptMode says, since a request of that kind may
    // leave it at its default, AcceptOpen.
    return request.kind == TbxDialogSeam::SaveFileName || request.acceptMode == QFileDialog::AcceptSave;
}

// An empty start, "." or a relative path is taken inside the start folder.
QString StartPathFor(const QString &startPath)
{
    const QString folder = TbxDialogSeam::StartFolder();
    if (startPath.isEmpty() || startPath == QLatin1String(".") || startPath == QLatin1String("./"))
        return folder;
    if (QFileInfo(startPath).isAbsolute())
        return startPath;
    // cleanPath resolves the dots: "../out.txt" in "/home/u/data" gives "/home/u/out.txt".
    return QDir::cleanPath(folder + QLatin1Char('/') + startPath);
}

// The extension a name filter entry gives ("Text (*.txt *.log)" or "*.txt" or ".txt": ".txt");
// empty when its first patterns name none ("*", "*.*").
QString FilterExtension(const QString &entry)
{
    QString patterns = entry;
    const int open = entry.lastIndexOf(QLatin1Char('('));
    const int close = entry.lastIndexOf(QLatin1Char(')'));
    // The last pair of parentheses counts, so "Data (old) (*.dat)" gives "*.dat"; an entry without
    // a pair is taken as the patterns themselves.
    if (open >= 0 && close > open)
        patterns = entry.mid(open + 1, close - open - 1);
    // An optional star, a dot and one part without dots or wildcards: "*.txt" gives ".txt", while
    // "*.*" and "*.tar.gz" do not match.
    static const QRegularExpression plainExtension(QStringLiteral("^\\*?(\\.[^*?\\[\\].]+)$"));
    // The first pattern that matches wins, so "*.* *.csv" gives ".csv".
    for (const QString &pattern : patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = plainExtension.match(pattern);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

// The extension a save dialog adds to a name without one: the chosen filter's, else the
// default suffix's.
QString SaveExtension(const TbxDialogSeam::Request &request, const QString &chosenFilter)
{
    const QStringList entries = request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // Without a chosen filter the first entry stands in; value(0) is an empty string when there
    // are no entries.
    const QString entry = !chosenFilter.isEmpty() ? chosenFilter : entries.value(0);
    const QString extension = FilterExtension(entry);
    if (!extension.isEmpty() || request.defaultSuffix.isEmpty())
        return extension;
    // The suffix may be given with or without its dot: "txt" and ".txt" both give ".txt".
    return request.defaultSuffix.startsWith(QLatin1Char('.')) ? request.defaultSuffix
                                                              : QLatin1Char('.') + request.defaultSuffix;
}

QString WithExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    // Whatever follows the last dot counts as a suffix, so "v1.2" stays as it is while "report"
    // becomes "report.txt".
    if (extension.isEmpty() || info.fileName().isEmpty() || !info.suffix().isEmpty())
        return path;
    QString named = path;
    // A dot at the end has no suffix after it; it is dropped so that "report." gives "report.txt"
    // and not "report..txt".
    if (named.endsWith(QLatin1Char('.')))
        named.chop(1);
    return named + extension;
}

void RecordLastFolder(const TbxDialogSeam::Request &request, const TbxDialogSeam::Answer &answer)
{
    // A cancelled dialog leaves the last folder unchanged.
    if (!answer.accepted || answer.selected.isEmpty() || answer.selected.first().isEmpty())
        return;
    const QString &first = answer.selected.first();
    const bool folder = request.fileMode == QFileDialog::Directory && !IsSave(request);
    // With a slash at its end, the directory part of "/data/run/" is the chosen folder itself and
    // not its parent. Of several files the first one counts.
    PathManager::GetInstance()->SaveLastPath(folder ? first + QLatin1Char('/') : first);
}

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
    if (!request.filter.isEmpty())
        dialog.setNameFilter(request.filter);
    // An existing folder is opened; any other path is preselected as a file name.
    if (QFileInfo(request.startPath).isDir())
        dialog.setDirectory(request.startPath);
    else
        dialog.selectFile(request.startPath);
    // The dialog adds the chosen filter's extension itself, so that it asks before it
    // overwrites the file of that name.
    const auto suffixOf = [request](const QString &filter) {
        // Drops the dot, ".txt" to "txt"; an empty extension stays empty.
        return SaveExtension(request, filter).mid(1);
    };
    dialog.setDefaultSuffix(IsSave(request) ? suffixOf(QString()) : request.defaultSuffix);
    // Keeps the suffix in step while the dialog is open: a change from "*.txt" to "*.csv" makes a
    // bare "report" end in ".csv".
    if (IsSave(request))
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, suffixOf](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });

    TbxDialogSeam::Answer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    if (answer.accepted) {
        answer.selected = dialog.selectedFiles();
        answer.selectedFilter = dialog.selectedNameFilter();
    }
    return answer;
}

TbxDialogSeam::Answer runSaveFileName(const TbxDialogSeam::Request &request)
{
    TbxDialogSeam::Answer answer;
    const QString chosen = QFileDialog::getSaveFileName(request.parent, request.title, request.startPath,
                                                        request.filter, &answer.selectedFilter);
    // getSaveFileName reports a cancel as an empty name.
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
    // Tells that a button came back, not that it meant yes: No and Cancel are accepted too, so a
    // caller must look at button.
    answer.accepted = answer.button != QMessageBox::NoButton;
    return answer;
}

TbxDialogSeam::Answer runModalDialog(const TbxDialogSeam::Request &request)
{
    TbxDialogSeam::Answer answer;
    // A request without a dialog counts as not accepted.
    answer.accepted = request.dialog && request.dialog->exec() == QDialog::Accepted;
    return answer;
}

} // namespace

// The earlier responder is not kept: when a nested ScopedResponder ends, the Qt dialogs are back,
// not the outer responder.
void TbxDialogSeam::SetResponder(Responder responder)
{
    g_responder = std::move(responder);
    g_requests.clear();
}

bool TbxDialogSeam::HasResponder()
{
    return static_cast<bool>(g_responder);
}

// Refers to the live record, which later requests extend and SetResponder empties; copy what is
// needed beyond that.
const std::vector<TbxDialogSeam::Request> &TbxDialogSeam::Requests()
{
    return g_requests;
}

QString TbxDialogSeam::StartFolder()
{
    const QString last = PathManager::GetInstance()->GetLastPath();
    const QFileInfo folder(last);
    // A last folder that has been removed since falls back to the user's home.
    if (!last.isEmpty() && folder.isAbsolute() && folder.isDir())
        return QDir::cleanPath(last);
    return QDir::homePath();
}

TbxDialogSeam::Answer TbxDialogSeam::Run(const Request &asked)
{
    // Works on a copy, so the responder and the record see the settled start path while the
    // caller's request keeps its own.
    Request request = asked;
    if (IsFileKind(request.kind))
        request.startPath = StartPathFor(request.startPath);
    Answer answer = Dispatch(request);
    if (!IsFileKind(request.kind))
        return answer;
    if (answer.accepted && IsSave(request)) {
        const QString extension = SaveExtension(request, answer.selectedFilter);
        // Applies to a responder's names as well; a name the dialog already completed has a suffix
        // and stays unchanged.
        for (QString &path : answer.selected)
            path = WithExtension(path, extension);
    }
    RecordLastFolder(request, answer);
    return answer;
}

TbxDialogSeam::Answer TbxDialogSeam::Dispatch(const Request &request)
{
    if (g_responder) {
        g_requests.push_back(request);
        // The responder gets the caller's request, not the copy in the vector, so a further Run
        // from inside it may grow the vector without moving what it reads.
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
    // Its texts get the room they need at the fonts it shows them in (style sheets apply on polish).
    dialog.ensurePolished();
    TbxFormFit::WidenToTexts(dialog);
    Request request;
    request.kind = ModalDialog;
    request.title = dialog.windowTitle();
    request.parent = parent;
    // Lent for the call: the dialog stays the caller's, and nothing here deletes it.
    request.dialog = &dialog;
    return Run(request).accepted;
}
