/*
 * Carries a statistics export from the data check to the result box. The Ae, Af, Awb and Detail
 * factories fill a Tbx3AExportSpec with the wording and the parent, and RunStatExport hands it to
 * AskPath and Fail, while the caller's writer supplies the text. The chosen path is not written
 * until the writer has reported success, so each earlier exit leaves the disk alone.
 */
#include "export/Tbx3AStatExport.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxMessageBox.h"

#include <QBuffer>
#include <QDateTime>

namespace TUNEBENCH {

namespace {

const char *const OPEN_FAILED_TEXT = "Cannot save statistics to the selected path.Maybe the path is invalid, or the file "
                                     "is using by another application.";

void Fail(const Tbx3AExportSpec &spec, const QString &text)
{
    if (spec.criticalFailure)
        TbxMessageBox::Error(QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, spec.parent);
    else
        TbxMessageBox::Warning(QStringLiteral("Warning"), text, QMessageBox::Ok, QMessageBox::NoButton, spec.parent);
}

// An empty result covers both a cancelled dialog and an accepted one without a selection;
// RunStatExport then ends without a message.
QString AskPath(const Tbx3AExportSpec &spec, const QString &proposed)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::SaveFileName;
    request.title = QStringLiteral("save");
    request.startPath = proposed;
    request.filter = spec.filter;
    request.acceptMode = QFileDialog::AcceptSave;
    request.parent = spec.parent;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
}

} // namespace

Tbx3AExportSpec Tbx3AExportSpec::Ae(QWidget *parent)
{
    return {QStringLiteral("AE"),
            QStringLiteral("AE_Statistics_%1.txt"),
            QObject::tr("AE_Statistics Files(*.txt)"),
            QStringLiteral("No AE data is available.Please capture 3A data first."),
            false,
            QStringLiteral("Successfully exported AE statistics."),
            parent};
}

Tbx3AExportSpec Tbx3AExportSpec::Af(QWidget *parent)
{
    return {QStringLiteral("AF"),
            QStringLiteral("AF_Statistice_%1.txt"),
            QString(),
            QStringLiteral("No AF data is available. Please capture 3A data first."),
            true,
            QStringLiteral("Successfully exported AF statistics."),
            parent};
}

Tbx3AExportSpec Tbx3AExportSpec::Awb(QWidget *parent)
{
    return {QStringLiteral("AWB"),
            QStringLiteral("AWB_Statistics_%1.txt"),
            QString(),
            QStringLiteral("No AWB data is available. Please capture 3A data first."),
            false,
            QStringLiteral("Successfully exported AWB statistics."),
            parent};
}

Tbx3AExportSpec Tbx3AExportSpec::Detail(const QString &name)
{
    // Spaces become underscores only in the file name: "Detail AE" proposes
    // "Detail_AE_Statistic_%1.txt". That %1 must survive until RunStatExport puts the time stamp
    // in, while the %1 of the two messages is filled with the name here.
    QString fileName = name;
    fileName.replace(QLatin1Char(' '), QLatin1Char('_'));
    return {name,
            fileName + QStringLiteral("_Statistic_%1.txt"),
            QString(),
            QStringLiteral("No %1 data is available. Please capture 3A data first.").arg(name),
            true,
            QStringLiteral("Successfully exported %1 statistics.").arg(name),
            nullptr};
}

void RunStatExport(const Tbx3AExportSpec &spec, bool hasData, const Tbx3AExportWriter &writer)
{
    if (!hasData) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), spec.noDataText, QMessageBox::Ok, QMessageBox::NoButton,
                               spec.parent);
        return;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // The stamp has seconds as its finest part, so two exports begun within the same second
    // propose the same name.
    const QString path = AskPath(spec, spec.defaultName.arg(stamp));
    if (path.isEmpty())
        return;
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    // An empty std::function would throw when called, so it is tested first and counts as no
    // statistics found. The writer may have put headings into the buffer before returning false;
    // they are dropped with it.
    const bool found = writer && writer(&buffer);
    buffer.close();
    if (!found) {
        Fail(spec, QStringLiteral("No %1 statistics in the loaded table.").arg(spec.name));
        return;
    }
    // The write comes after the buffer is complete, and its failure is the only one reported with
    // the text about the path.
    if (!TbxAtomicWriter::Write(path, text)) {
        Fail(spec, QString::fromLatin1(OPEN_FAILED_TEXT));
        return;
    }
    TbxMessageBox::Information(QStringLiteral("Information"), spec.successText, QMessageBox::Ok, QMessageBox::NoButton,
                               spec.parent);
}

} // namespace TUNEBENCH
