#include "paramviews/TbxToneCurveExport.h"

#include "curves/TbxCurveText.h"
#include "curves/TextTypeDlg.h"
#include "curves/TbxValueTextLayout.h"
#include "regview/TbxRWPanelHost.h"

#include "model/TbxRegItem.h"

#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMessageBox.h"

#include <QDateTime>
#include <QStringList>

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
    const int type = std::clamp(dialog.saveType, 0, 2);
    QString path = QStringLiteral("%1_%2_%3.txt")
                       .arg(prefix, TbxCurveText::TypeName(type),
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(QStringLiteral(".txt"), QStringLiteral("Text File (*.txt)"), path);
    if (!path.isEmpty() && writer(path, type))
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Save Success!"));
}

long long TbxToneCurveExport::WholeNumber(double value)
{
    if (!(value > 0))
        return 0;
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

QString TbxToneCurveExport::FormatValues(const std::vector<double> &values, double scale, int saveType,
                                         const ValueFormats &formats)
{
    QStringList texts;
    for (double value : values) {
        const long long q = WholeNumber(value);
        if (saveType == TbxCurveText::SAVE_FLOAT)
            texts << QString::asprintf(formats.floatFormat, value / scale);
        else if (saveType == TbxCurveText::SAVE_DEC)
            texts << QString::asprintf(formats.decFormat, q);
        else
            texts << QString::asprintf(formats.hexFormat, q);
    }
    QString text;
    TbxValueTextLayout::Append(text, texts, TbxValueTextLayout::ValuesPerLine(int(values.size())));
    return text;
}

std::vector<double> TbxToneCurveExport::ItemValues(const TbxRegItem &item)
{
    std::vector<double> values;
    for (quint32 i = 0; i < item.GetElementCount(); ++i)
        values.push_back(item.GetValue(i));
    return values;
}

bool TbxToneCurveExport::ApplyRecord(TbxRegItem *own, TbxRegItem &item, const double *value)
{
    if (&item != own || !value)
        return false;
    item.FromRecord(value);
    if (TbxRWPanelHost::IsAutoWrite())
        item.TriggerAutoWrite();
    return true;
}
