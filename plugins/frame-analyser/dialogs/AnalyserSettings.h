#pragma once

#include <QString>
#include <QtGlobal>

// The analyser's settings: group "RAW YUV Analyzer" of the default settings file.
namespace TbxFrame::AnalyserSettings {

// The text stored under key, def when there is none.
QString Read(const char *key, const char *def);
void Write(const char *key, const QString &value);

// The whole number stored under key (def when there is none), of any size the caller then limits.
// A text that is no whole number gives false, value as it was, and the message naming the key, the
// file and the range lo..hi the caller takes.
bool ReadWhole(const char *key, const char *def, qint64 lo, qint64 hi, qint64 &value, QString &error);

// The messages of several refused settings, one a line; an empty error adds nothing.
void AppendError(QString &errors, const QString &error);

} // namespace TbxFrame::AnalyserSettings
