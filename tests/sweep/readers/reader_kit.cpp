#include "reader_kit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

namespace sweep::readers {

QApplication &Application()
{
    static int argc = 1;
    static char name[] = "tunebench_sweep";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application;
    if (!application)
        application = std::make_unique<QApplication>(argc, argv);
    return *application;
}

QString AbsolutePath(const std::string &path)
{
    return path.empty() ? QString() : QDir::current().absoluteFilePath(QString::fromStdString(path));
}

bool Writable(const Value &value)
{
    return value.form == FileForm::Written && !value.text.empty() && value.text != "." && value.text.size() < 255 &&
           value.text.find('/') == std::string::npos;
}

void WriteBytes(const std::string &path, const QByteArray &bytes)
{
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

bool OfSize(const QImage &image, const Extent &size)
{
    return image.width() == size.width && image.height() == size.height;
}

} // namespace sweep::readers
