/*
 * Fills a request for the dialog seam, runs it and turns the answer into a path and a 1 or 0
 * result. The open calls and the plain save share one base request and change the fields in which
 * they differ; the save with a proposed name and the folder picker build theirs from scratch. A
 * chosen path goes to PathManager, whose last folder is where the save with a proposed name
 * starts. A "|" filter list is rewritten to Qt's form before it reaches a dialog.
 */
#include "util/QFileDialogEx.h"

#include "util/PathManager.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxMessageBox.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Highest maxCount that CallMultiOpen takes; it also keeps the cast of maxCount to int in range.
const quint32 kMaxMultiOpen = 100;
const QLatin1Char kListSeparator('|');

// One "|"-list pair as a Qt name filter entry.
QString NameFilterEntry(const QString &description, const QString &patterns)
{
    // A trailing "(...)" of the description is cut because the patterns are appended in
    // parentheses of their own: "Text Files (*.txt)" with "*.txt;*.log" gives "Text Files (*.txt
    // *.log)".
    QString label = description.trimmed();
    const int open = label.lastIndexOf(QLatin1Char('('));
    if (label.endsWith(QLatin1Char(')')) && open >= 0)
        label = label.left(open).trimmed();
    QStringList globs;
    for (const QString &part : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Taken literally, "*.*" matches only names that contain a dot; "*" also shows files
        // without one.
        const QString glob = part.trimmed();
        if (!glob.isEmpty())
            globs << (glob == QLatin1String("*.*") ? QStringLiteral("*") : glob);
    }
    const QString list = QStringLiteral("(%1)").arg(globs.join(QLatin1Char(' ')));
    // A description that is empty after the cut leaves the bare pattern list, without a leading
    // space.
    return label.isEmpty() ? list : label + QLatin1Char(' ') + list;
}

// Base request: an open dialog for any file name, starting in the current folder. Callers override
// single fields before they run it.
TbxDialogSeam::Request commonRequest(const QString &suffix, const QString &filter)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.acceptMode = QFileDialog::AcceptOpen;
    request.fileMode = QFileDialog::AnyFile;
    request.defaultSuffix = suffix;
    request.startPath = QStringLiteral(".");
    // The conversion comes first, so a translation is looked up under Qt's form of the filter, not
    // under the caller's "|" list.
    request.filter = QFileDialogEx::tr(QFileDialogEx::NameFilters(filter).toUtf8().constData());
    return request;
}

// Guards first() against an empty list; callers take the empty text as no choice.
QString firstSelected(const TbxDialogSeam::Answer &answer)
{
    return answer.selected.isEmpty() ? QString() : answer.selected.first();
}

int dialogResult(const TbxDialogSeam::Answer &answer)
{
    return answer.accepted ? 1 : 0;
}

// An empty path is skipped because SaveLastPath would record it as "./" and lose the earlier
// folder.
void saveLastPath(const QString &path)
{
    if (!path.isEmpty())
        PathManager::GetInstance()->SaveLastPath(path);
}

} // namespace

QFileDialogEx::QFileDialogEx(QObject *parent)
    : QObject(parent)
{
}

QFileDialogEx::~QFileDialogEx() = default;

int QFileDialogEx::CallOpen(const QString &suffix, const QString &filter, QString &path, QFileDialog::FileMode mode)
{
    TbxDialogSeam::Request request = commonRequest(suffix, filter);
    request.fileMode = mode;
    request.title = QStringLiteral("Import File");
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    // A cancelled dialog empties the caller's path, whereas CallPickFolder leaves its argument
    // alone.
    path = answer.accepted ? firstSelected(answer) : QString();
    saveLastPath(path);
    return dialogResult(answer);
}

int QFileDialogEx::CallOpenByFilter(const QString &suffix, const QString &filter, QString &path)
{
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(commonRequest(suffix, filter));
    path = answer.accepted ? firstSelected(answer) : QString();
    if (!path.isEmpty()) {
        // The comparison is made without the dot, but suffix is appended as given, so it has to
        // bring its dot. With ".txt", "a.TXT" is kept, "a.dat" becomes "a.dat.txt" and "a" becomes
        // "a.txt".
        QString bareSuffix = suffix;
        bareSuffix.remove(QLatin1Char('.'));
        if (QFileInfo(path).suffix().toLower() != bareSuffix)
            path += suffix;
        saveLastPath(path);
    }
    return dialogResult(answer);
}

int QFileDialogEx::CallMultiOpen(const QString &suffix, const QString &filter, std::vector<QString> &files,
                                 quint32 maxCount)
{
    if (maxCount > kMaxMultiOpen)
        return -1;

    TbxDialogSeam::Request request = commonRequest(suffix, filter);
    request.fileMode = QFileDialog::ExistingFiles;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    if (answer.accepted) {
        // files is not cleared: entries the caller already had stay in front and do not count
        // towards maxCount.
        const int selected = answer.selected.size();
        const int taken = std::min(static_cast<int>(maxCount), selected);
        for (int i = 0; i < taken; ++i)
            files.push_back(answer.selected.at(i));
        if (!files.empty())
            saveLastPath(files.front());
        // The first files are already taken at this point and the result stays 1. With maxCount 3
        // and 5 files chosen, files gains 3 entries and the warning names 5, 3 and 3.
        if (static_cast<quint32>(selected) > maxCount) {
            TbxMessageBox::Warning(
                QStringLiteral("Waring"),
                QStringLiteral("The selected files are %1，more than %2 files, only import the first %3 files.")
                    .arg(selected)
                    .arg(maxCount)
                    .arg(maxCount),
                QMessageBox::Ok);
        }
    }
    return dialogResult(answer);
}

int QFileDialogEx::CallSave(const QString &suffix, const QString &filter, QString &path)
{
    if (!path.isEmpty()) {
        TbxDialogSeam::Request request;
        request.kind = TbxDialogSeam::SaveFileName;
        request.acceptMode = QFileDialog::AcceptSave;
        request.title = QStringLiteral("Export File");
        // path is input here and output below, so the proposed name must be read before the
        // dialog's answer overwrites it. The last folder ends with its separator: "./" and "a.txt"
        // give "./a.txt".
        request.startPath = PathManager::GetInstance()->GetLastPath() + path;
        request.filter = NameFilters(filter);
        const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
        path = answer.accepted ? firstSelected(answer) : QString();
        saveLastPath(path);
        // The platform dialog's result does not tell: callers judge by the path.
        return 0;
    }
    // Without a proposed name, the result does tell accepted from cancelled.
    return CallSaveIn(suffix, filter, QString(), path);
}

int QFileDialogEx::CallSaveIn(const QString &suffix, const QString &filter, const QString &folder, QString &path)
{
    TbxDialogSeam::Request request = commonRequest(suffix, filter);
    request.acceptMode = QFileDialog::AcceptSave;
    request.fileMode = QFileDialog::AnyFile;
    // Replaces the "." of the base request even when folder is empty.
    request.startPath = folder;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    path = answer.accepted ? firstSelected(answer) : QString();
    saveLastPath(path);
    return dialogResult(answer);
}

QStringList QFileDialogEx::NameFilterList(const QString &filter)
{
    if (!filter.contains(kListSeparator))
        return filter.isEmpty() ? QStringList() : QStringList{filter};
    const QStringList fields = filter.split(kListSeparator);
    QStringList entries;
    // Walks in pairs and ignores a last field without a partner. "A|*.a|B|*.b||" splits into six
    // fields, the last two empty; that empty pair ends the loop after two entries.
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        const QString &description = fields.at(i);
        const QString &patterns = fields.at(i + 1);
        if (description.trimmed().isEmpty() || patterns.trimmed().isEmpty())
            break;
        entries << NameFilterEntry(description, patterns);
    }
    return entries;
}

QString QFileDialogEx::NameFilters(const QString &filter)
{
    if (!filter.contains(kListSeparator))
        return filter;
    return NameFilterList(filter).join(QStringLiteral(";;"));
}

int QFileDialogEx::CallPickFolder(QString &folder)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.fileMode = QFileDialog::Directory;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    if (answer.accepted) {
        folder = firstSelected(answer);
        // The added "/" makes SaveLastPath keep the chosen folder itself; "/a/b" alone would be
        // recorded as "/a/".
        if (!folder.isEmpty())
            PathManager::GetInstance()->SaveLastPath(folder + QLatin1Char('/'));
    }
    return dialogResult(answer);
}
