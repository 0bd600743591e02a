/*
 * Takes an export from the save type dialog through the file dialog to the caller's writer, and
 * supplies the rounding and the file write with its error box.
 */
#include "special/TbxToneCurveExport.h"

#include "curves/TbxCurveText.h"
#include "curves/TextTypeDlg.h"

#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMessageBox.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

void TbxToneCurveExport::Run(const QString &prefix, bool floatAllowed, const Writer &writer)
{
    TextTypeDlg dialog;
    if (!floatAllowed)
        dialog.floatEnabled = false;
    dialog.InitDialog();
    if (!dialog.Run())
        return;
    // Keeps the type within the three that a Writer accepts, whatever the dialog holds.
    const int type = std::clamp(dialog.saveType, 0, 2);
    QString path = QStringLiteral("%1_%2_%3.txt")
                       .arg(prefix, TbxCurveText::TypeName(type),
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(QStringLiteral(".txt"), QStringLiteral("Text File (*.txt)"), path);
    // With an empty path the writer is not called and no box appears.
    if (!path.isEmpty() && writer(path, type))
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Save Success!"));
}

long long TbxToneCurveExport::WholeNumber(double value)
{
    // The negated test also catches NaN, for which every comparison is false.
    if (!(value > 0))
        return 0;
    // The cap keeps the cast in range: 2.5 gives 3, infinity gives 2^62.
    const double limit = double(std::numeric_limits<long long>::max() / 2);
    return (long long)std::trunc(std::min(value + 0.5, limit));
}

bool TbxToneCurveExport::WriteFile(const QString &path, const QString &text, const QString &failureText)
{
    if (!TbxAtomicWriter::Write(path, text.toUtf8())) {
        TbxMessageBox::Error(QStringLiteral("ERROR"), failureText);
        return false;
    }
    return true;
}
