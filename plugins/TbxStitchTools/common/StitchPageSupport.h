#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces the stitching pages share: numbers typed into fields, the thumbnail and result
// labels, the run's output image and the Save action.
namespace TbxStitchPage {

// The whole text as a base-10 number, held within the type's range. A text that is no such
// number is refused with a warning naming the field, and the field shows again the number last
// read from it or shown by the page (0 before any), which is the result.
int ReadInt(QLineEdit *edit);
unsigned ReadUInt(QLineEdit *edit);
// Reads the field, keeps the number within lo..hi and writes it back.
int ClampField(QLineEdit *edit, int lo, int hi);
// The whole text as a finite decimal (not limited here). A text that is no such number is refused
// with a warning naming the field and the range lo..hi the page holds its numbers to; false, and
// value as it was.
bool ReadDecimal(QLineEdit *edit, double lo, double hi, double &value);
// The index of sender among fields, -1 when it is none of them.
int IndexOf(const QObject *sender, const std::vector<QLineEdit *> &fields);

QLineEdit *NewEdit(const char *name, QWidget *parent, bool enabled = true);
QPushButton *NewButton(const char *text, const char *name, QWidget *parent);
QComboBox *NewCombo(const char *name, const QStringList &items, QWidget *parent);
QLabel *NewLabel(const QString &text, QWidget *parent, const char *name = nullptr);
QLabel *NewImageLabel(const char *name, QWidget *parent);
// A refused number names its field by the caption, without its colon.
void NameByCaption(QWidget *field, const char *caption);
// A caption and its field in one row of a grid.
void AddRow(QGridLayout *grid, int row, const char *caption, QWidget *field);

// The page's form in a scroll area with a resizable content; the content's row of columns.
QHBoxLayout *ScrollContent(QWidget *page, const char *name);
// The caption "Output Image" with the Save button (disabled) and the output label below.
void AddOutput(QWidget *box, QVBoxLayout *column, QPushButton *&save, QLabel *&output);

// Boxes on the page.
void ErrorBox(QWidget *page, const QString &text);
void WarningBox(QWidget *page, const QString &text);
void InfoBox(QWidget *page, const QString &text);

// The end of a successful run: the output file loaded into image and shown on the label with
// Save enabled, then shown (if given) and "Stitch successfully!"; "show image failed!" when the
// file does not load.
void ShowRunOutput(QWidget *page, const QString &name, QImage &image, QLabel *label, QPushButton *save,
                   const std::function<void()> &shown = {});

// Solid grey (128, 128, 128) behind the labels.
void GreyBackground(const std::vector<QLabel *> &labels);
// The image on the label at the largest size of its proportions that fits the label, with the fast
// transformation.
void ShowScaled(QLabel *label, const QImage &image);

// The run's output file in the temporary folder, as the run names it for the library; null when
// it does not load.
QImage LoadOutput(const QString &name);
// The Save action of a page: "no image!" without an image; the save dialog; the image written in
// the format of the chosen extension (.png, .bmp, else JPEG) with its messages.
void SaveResult(const QImage &image);

// The files chosen in the multi-file open dialog (at most max), or one existing file; empty when
// the dialog is cancelled.
std::vector<QString> ChooseFiles(const QString &suffix, const QString &filter, quint32 max);
QString ChooseFile(const QString &suffix, const QString &filter);
// Loads file i into slot i until a load fails (it shows its own box); after the last one the
// "Information" box with LoadedText.
using SlotLoad = std::function<bool(int slot, const QString &path)>;
void LoadInOrder(QWidget *page, const std::vector<QString> &files, const char *kind, const SlotLoad &load);
// A load box: item k loads slot k - 1 from a chosen file, then "Load <kind><k - 1> file
// successfully"; the box goes back to its first item, after a failed load only when asked.
void LoadThroughBox(QWidget *page, QComboBox *box, int index, const QString &suffix, const QString &filter,
                    const char *kind, const SlotLoad &load, bool resetOnFailure = true);

// "Load <kind>0 file successfully" for one file, "Load <kind>0-<kind><n-1> file successfully" for n.
QString LoadedText(const char *kind, int count);

} // namespace TbxStitchPage
