#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace {

// The style sheets name images of the program's resources; a test binary carries none of
// them. Their load warnings are dropped so that test output stays readable.
QtMessageHandler g_previous = nullptr;

void DropMissingImages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not create pixmap from :/tunebench/res/")))
        return;
    if (g_previous)
        g_previous(type, context, message);
}

const bool g_installed = [] {
    g_previous = qInstallMessageHandler(DropMissingImages);
    return true;
}();

} // namespace
