/*
 * Builds the widgets of the stitching pages, reads numbers out of their fields and carries files
 * and images between dialogs, labels and disk. A number field remembers its last good number in a
 * property on the widget itself: NewEdit stores what the page shows, ReadWhole what the user
 * typed, and a refused text falls back to it. Messages about a page go through the three box
 * functions, which stay silent once its window is closed. A run's picture passes from LoadOutput
 * through ShowRunOutput to the label, and SaveResult writes the image it is given.
 */
#include "common/StitchPageSupport.h"

#include "shell/TbxStitchConstants.h"

#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace TbxStitchPage {

namespace {

// The property of a field that keeps the number last read from it.
const char kReadNumber[] = "tbxReadNumber";

// Uses the full 64-bit range so that it just tells a number from other text; the caller applies
// its own limits afterwards.
bool IsWhole(const QString &text, qint64 &value)
{
    QString unused;
    return TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), {},
                                        value, unused);
}

// The accessible name is the caption once NameByCaption has run; before that the object name has
// to serve.
QString FieldName(const QLineEdit *edit)
{
    return edit->accessibleName().isEmpty() ? edit->objectName() : edit->accessibleName();
}

// A number beyond min..max is held at its end.
qint64 ReadWhole(QLineEdit *edit, qint64 min, qint64 max)
{
    qint64 value = 0;
    if (IsWhole(edit->text(), value)) {
        // Typing 3000000000 into a ReadInt field yields 2147483647, and -5 in a ReadUInt field
        // yields 0, both without a warning. The text in the field is not rewritten here.
        value = std::clamp(value, min, max);
        edit->setProperty(kReadNumber, value);
        return value;
    }
    QString error;
    // Called for its message, which names the field; the number in value is not used after this.
    TbxFiniteNumber::ReadWholeIn(edit->text(), min, max, TbxFiniteNumber::Field(FieldName(edit)), value, error);
    const qint64 kept = edit->property(kReadNumber).value<qint64>(); // own-number: the number this page stored after reading the field
    // The field is put right before the box opens, so a read made while the box is up finds a
    // number and does not warn again.
    edit->setText(QString::number(kept));
    WarningBox(edit->window(), error);
    return kept;
}

} // namespace

int ReadInt(QLineEdit *edit) { return int(ReadWhole(edit, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())); }

unsigned ReadUInt(QLineEdit *edit) { return unsigned(ReadWhole(edit, 0, std::numeric_limits<unsigned>::max())); }

int ClampField(QLineEdit *edit, int lo, int hi)
{
    const int value = std::clamp(ReadInt(edit), lo, hi);
    // With limits 1 to 100, a typed 250 becomes 100 in the field. setText also clears the modified
    // flag, so the handler in NewEdit remembers 100 as the fallback.
    edit->setText(QString::number(value));
    return value;
}

bool ReadDecimal(QLineEdit *edit, double lo, double hi, double &value)
{
    double read = 0;
    // The limits are not applied to a good number: with 0 to 10, a typed 12 comes back as 12 and
    // the caller has to limit it.
    if (TbxFiniteNumber::ReadDouble(edit->text(), read) == TbxFiniteNumber::NUMBER) {
        value = read;
        return true;
    }
    QString error;
    // Run again for the wording of the warning. Unlike ReadInt, the refused text stays in the
    // field.
    TbxFiniteNumber::ReadDoubleIn(edit->text(), lo, hi, TbxFiniteNumber::Field(FieldName(edit)), read, error);
    WarningBox(edit->window(), error);
    return false;
}

int IndexOf(const QObject *sender, const std::vector<QLineEdit *> &fields)
{
    const auto it = std::find(fields.begin(), fields.end(), sender);
    return it == fields.end() ? -1 : int(it - fields.begin());
}

QLineEdit *NewEdit(const char *name, QWidget *parent, bool enabled)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // A number the page shows is what a refused text falls back to.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        qint64 value = 0;
        // Typing sets the modified flag and setText clears it, so half-typed numbers are not
        // remembered here; ReadWhole stores a typed number when it is read.
        if (!edit->isModified() && IsWhole(text, value))
            edit->setProperty(kReadNumber, value);
    });
    edit->setEnabled(enabled);
    return edit;
}

QPushButton *NewButton(const char *text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QComboBox *NewCombo(const char *name, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

QLabel *NewLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel *NewImageLabel(const char *name, QWidget *parent)
{
    QLabel *label = NewLabel(QString(), parent, name);
    // Keeps room for a picture while the label is empty; ShowScaled fits the image to the label's
    // current size.
    label->setMinimumSize(311, 151);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void NameByCaption(QWidget *field, const char *caption)
{
    field->setAccessibleName(QString::fromLatin1(caption).remove(QLatin1Char(':')).trimmed());
}

void AddRow(QGridLayout *grid, int row, const char *caption, QWidget *field)
{
    grid->addWidget(NewLabel(QString::fromLatin1(caption), field->parentWidget()), row, 0);
    // Without this, warnings would name the field by its object name, such as "edFovX" instead of
    // "FOVX".
    NameByCaption(field, caption);
    grid->addWidget(field, row, 1);
}

QHBoxLayout *ScrollContent(QWidget *page, const char *name)
{
    page->setObjectName(QString::fromLatin1(name));
    page->setWindowTitle(QString::fromLatin1(name));
    auto *outer = new QVBoxLayout(page);
    QScrollArea *scroll = TbxFormFit::NewWholePageScroll(page); // the window asks for the whole page
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *row = new QHBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // The layout belongs to the content widget; callers add their columns to it and must not
    // delete it.
    return row;
}

void AddOutput(QWidget *box, QVBoxLayout *column, QPushButton *&save, QLabel *&output)
{
    auto *row = new QHBoxLayout();
    row->addWidget(NewLabel(QStringLiteral("Output Image"), box, "label_29"));
    save = NewButton("Save", "btnSave", box);
    // Stays disabled until ShowRunOutput has an image to save.
    save->setEnabled(false);
    row->addWidget(save);
    column->addLayout(row);
    output = NewLabel(QString(), box, "labOutPutImage");
    column->addWidget(output);
}

// A page of a closed window tells nothing: only the end of a run reaches it then.
void ErrorBox(QWidget *page, const QString &text)
{
    if (!TbxWindowWork::IsWindowClosed(page))
        TbxMessageBox::Error(QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::NoButton, page);
}

void WarningBox(QWidget *page, const QString &text)
{
    if (!TbxWindowWork::IsWindowClosed(page))
        TbxMessageBox::Warning(QStringLiteral("Warning"), text, QMessageBox::Ok, QMessageBox::NoButton, page);
}

void InfoBox(QWidget *page, const QString &text)
{
    if (!TbxWindowWork::IsWindowClosed(page))
        TbxMessageBox::Information(QStringLiteral("Information"), text, QMessageBox::Ok, QMessageBox::NoButton, page);
}

void ShowRunOutput(QWidget *page, const QString &name, QImage &image, QLabel *label, QPushButton *save,
                   const std::function<void()> &shown)
{
    // The caller's image is replaced even when the load fails, and is then null.
    image = LoadOutput(name);
    if (image.isNull()) {
        ErrorBox(page, QStringLiteral("show image failed!"));
        return;
    }
    ShowScaled(label, image);
    label->setEnabled(true);
    save->setEnabled(true);
    // Called before the box, so that the page is up to date while the message is showing.
    if (shown)
        shown();
    InfoBox(page, QStringLiteral("Stitch successfully!"));
}

void GreyBackground(const std::vector<QLabel *> &labels)
{
    for (QLabel *label : labels) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::All, QPalette::Window, QColor(128, 128, 128));
        label->setPalette(palette);
        // A label does not paint its Window colour by itself; without this the grey would not be
        // seen.
        label->setAutoFillBackground(true);
    }
}

void ShowScaled(QLabel *label, const QImage &image)
{
    // Just the pixmap is scaled; the image keeps its full size for saving.
    label->setPixmap(QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

QImage LoadOutput(const QString &name)
{
    QImage image;
    // The round trip through the local encoding changes characters that it cannot hold in the same
    // way as PathBuffer does, so the name looked for is the one a library was handed.
    image.load(QFile::decodeName(QFile::encodeName(TbxStitch::TempFolder() + name)));
    return image;
}

void SaveResult(const QImage &image)
{
    if (image.isNull()) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("no image!"));
        return;
    }
    // Goes in as the suggested name and comes back as the chosen path; an empty path ends the
    // action without a message.
    QString path = QStringLiteral("StitchResult.jpg");
    QFileDialogEx::CallSave(TbxStitch::kImageSuffixes, TbxStitch::kImageFilter, path);
    if (path.isEmpty())
        return;
    const QString lower = path.toLower();
    // Compared in lower case, so "a.PNG" is written as PNG; a name with another ending or none
    // gets JPEG data under the name as typed.
    const char *format = lower.endsWith(QLatin1String(".png")) ? "PNG" : lower.endsWith(QLatin1String(".bmp")) ? "BMP" : "JPG";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The image is encoded in memory first, so a failure to encode it ends before the target file
    // is touched.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format) || !TbxAtomicWriter::Write(path, bytes))
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Save failed!"));
    else
        TbxMessageBox::Information(QStringLiteral("Notice"), QStringLiteral("Save successfully!"));
}

std::vector<QString> ChooseFiles(const QString &suffix, const QString &filter, quint32 max)
{
    std::vector<QString> files;
    // A result other than 1 counts as no choice, and whatever the list holds by then is dropped.
    if (QFileDialogEx::CallMultiOpen(suffix, filter, files, max) != 1)
        files.clear();
    return files;
}

QString ChooseFile(const QString &suffix, const QString &filter)
{
    QString path;
    if (QFileDialogEx::CallOpen(suffix, filter, path, QFileDialog::ExistingFile) != 1)
        path.clear();
    return path;
}

void LoadInOrder(QWidget *page, const std::vector<QString> &files, const char *kind, const SlotLoad &load)
{
    if (files.empty())
        return;
    for (size_t i = 0; i < files.size(); ++i) {
        // Slots loaded before the failure stay loaded, and the success box is left out.
        if (!load(int(i), files[i]))
            return;
    }
    InfoBox(page, LoadedText(kind, int(files.size())));
}

void LoadThroughBox(QWidget *page, QComboBox *box, int index, const QString &suffix, const QString &filter,
                    const char *kind, const SlotLoad &load, bool resetOnFailure)
{
    // Item 0 loads nothing. Setting the box back to it below may bring a change signal here again,
    // which ends at this line.
    if (index <= 0)
        return;
    const QString path = ChooseFile(suffix, filter);
    const bool loaded = !path.isEmpty() && load(index - 1, path);
    // A cancelled dialog resets the box too; just a failed load with resetOnFailure false leaves
    // the chosen item standing.
    if (loaded || resetOnFailure || path.isEmpty())
        box->setCurrentIndex(0);
    if (loaded)
        InfoBox(page, QStringLiteral("Load %1%2 file successfully").arg(QLatin1String(kind)).arg(index - 1));
}

QString LoadedText(const char *kind, int count)
{
    const QString name = QString::fromLatin1(kind);
    if (count == 1)
        return QStringLiteral("Load ") + name + QStringLiteral("0 file successfully");
    // Slots count from 0, so three files end at 2. LoadInOrder returns early on an empty list,
    // which keeps a count of 0 from reading as -1.
    return QStringLiteral("Load ") + name + QStringLiteral("0-") + name + QString::number(count - 1)
           + QStringLiteral(" file successfully");
}

} // namespace TbxStitchPage
