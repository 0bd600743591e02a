/*
 * Gives the rows' calls their Qt application, their paths and files in the working folder, and the
 * program's log and message boxes as plain text. A call makes the application first where the code
 * it tests needs one. Writable and the label and form of a value decide whether a file may be
 * written over what the sweep set up.
 */
#include "reader_kit.h"

#include "DialogAnswers.h"
#include "OrbNumericLocale.h"
#include "TestLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <memory>

namespace sweep::readers {

QApplication &Application()
{
    // QApplication keeps references to argc and argv, so both have to live as long as it does.
    // KeepC follows the constructor because on Unix the constructor takes the locale from the
    // environment, which could change the decimal point.
    static int argc = 1;
    static char name[] = "tunebench_sweep";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application;
    if (!application) {
        application = std::make_unique<QApplication>(argc, argv);
        OrbNumericLocale::KeepC();
    }
    return *application;
}

QString AbsolutePath(const std::string &path)
{
    // Without the test an empty path would become the working folder itself.
    return path.empty() ? QString() : QDir::current().absoluteFilePath(QString::fromStdString(path));
}

bool Writable(const Value &value)
{
    return value.form == FileForm::Written && !value.text.empty() && value.text != "." && value.text.size() < 255 &&
           value.text.find('/') == std::string::npos;
}

bool WriteBytes(const std::string &path, const QByteArray &bytes)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void WriteWhenValid(const Args &a, const std::string &name, const std::string &text)
{
    // Other labels and forms keep the content the sweep gave them, since writing here would
    // replace the very input under test.
    const Value &file = a[name];
    if (file.label == "valid" && file.form == FileForm::Written)
        WriteBytes(file.text, QByteArray::fromStdString(text));
}

std::string DrainedLog()
{
    return DrainLog().join(QLatin1Char('\n')).toStdString();
}

std::string Boxes(const DialogAnswers &answers)
{
    return answers.Messages().join(QLatin1Char('\n')).toStdString();
}

std::string BoxTexts(const DialogAnswers &answers, std::initializer_list<QMessageBox::Icon> icons)
{
    std::string text;
    for (const TbxDialogSeam::Request &box : answers.Boxes())
        if (std::find(icons.begin(), icons.end(), box.icon) != icons.end())
            text += box.text.toStdString() + "\n";
    return text;
}

bool OfSize(const QImage &image, const Extent &size)
{
    return image.width() == size.width && image.height() == size.height;
}

} // namespace sweep::readers
