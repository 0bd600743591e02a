/*
 * Holds the steps that the shading pages have in common, with the page's own part passed in as
 * callbacks. An import offers the checked flat fields to the page, ShowUnit renders a unit into
 * the two viewers, and a board write runs in two halves: QueueBoardWrite starts it, and
 * ReportBoardWrite ends it from the slot that the request's queued signal reaches. Messages go
 * through Warn, Fail and Inform, which consult the one shared tool window pointer and stay silent
 * once that window is closed.
 */
#include "shading/ShadingPages.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingFrameUnit.h"

#include "comm/CommRequest.h"
#include "common/TbxCalibConstants.h"
#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "widgets/ImageViewer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidgetItem>

namespace ShadingPages {

const QString TitleWarning = QStringLiteral("Warning");
const QString TitleError = QStringLiteral("Error");
const QString TitleInformation = QStringLiteral("Information");
const QString BusyText = QStringLiteral("Another calibration process is currently running. Please wait.");
const QString NoUnitsText =
    QStringLiteral("In order to do LSC calibration, you need to import RAW data marked as 'Flat Field' scene.");
const QString NotFlatText =
    QStringLiteral("The RAW data '%1' is not marked as Flat Field scene, it cannot be imported.");
const QString NothingImported = QStringLiteral("No RAW data was imported.");
const QString NothingSelected = QStringLiteral("Please select RAW data that marked as Flat Field scene.");
const QString NotCalibratedText =
    QStringLiteral("No calibration actions taken on RAW data '%1'. Please run calibration first.");
const QString NoApplyText = QStringLiteral("No calibration was done with the selected RAW data.");

namespace {

// The QPointer turns null by itself when the window is destroyed, so no dangling pointer is left
// for a calculation or board write that ends afterwards. As a function-local static it is
// constructed at its first use.
QPointer<QWidget> &ToolWindow()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void SetToolWindow(QWidget *window) { ToolWindow() = window; }

bool IsToolWindowClosed() { return TbxWindowWork::IsWindowClosed(ToolWindow().data()); }

void Warn(const QString &text)
{
    if (!IsToolWindowClosed())
        TbxMessageBox::Warning(TitleWarning, text);
}

void Fail(const QString &text)
{
    if (!IsToolWindowClosed())
        TbxMessageBox::Error(TitleError, text);
}

void Inform(const QString &text)
{
    if (!IsToolWindowClosed())
        TbxMessageBox::Information(TitleInformation, text);
}

QPushButton *PageButton(QWidget *parent, const char *name, const char *text, bool fixed)
{
    QPushButton *button = Named(new QPushButton(QString::fromLatin1(text), parent), name);
    if (fixed)
        button->setFixedSize(192, 24);
    return button;
}

QCheckBox *PageCheck(QWidget *parent, const char *name, const char *text)
{
    QCheckBox *box = Named(new QCheckBox(QString::fromLatin1(text), parent), name);
    box->setMinimumSize(60, 20);
    box->setMaximumSize(192, 20);
    return box;
}

// The outer grid becomes the page's layout through its constructor; the control column is created
// without a parent and gets one from addLayout. The tabs parameter is an output, set before the
// return.
QGridLayout *BuildPageFrame(QWidget &page, const char *name, const QSize &size, const QSize &tabMinimum,
                            QTabWidget *&tabs)
{
    page.setObjectName(QString::fromLatin1(name));
    page.setWindowTitle(QStringLiteral("Form"));
    page.resize(size);
    auto *outer = Named(new QGridLayout(&page), "gridLayout_2");
    auto *column = Named(new QGridLayout(), "gridLayout");
    outer->addLayout(column, 0, 0);
    tabs = Named(new QTabWidget(&page), "tabWidget");
    tabs->setMinimumSize(tabMinimum);
    outer->addWidget(tabs, 0, 1);
    return column;
}

void SetUpUnitViews(QTableWidget &table, const QStringList &headers, const std::vector<int> &widths, QTabWidget &tabs,
                    ImageViewer *&input, ImageViewer *&output)
{
    // The column count comes first, because labels and widths only take effect on columns that
    // exist.
    table.setColumnCount(headers.size());
    table.setHorizontalHeaderLabels(headers);
    for (int c = 0; c < int(widths.size()); ++c)
        table.setColumnWidth(c, widths[size_t(c)]);
    table.verticalHeader()->hide();
    input = new ImageViewer(&tabs);
    output = new ImageViewer(&tabs);
    tabs.addTab(input, QStringLiteral("Input"));
    tabs.addTab(output, QStringLiteral("Output"));
}

// Enabled but not selectable, so a click on the icon cell does not select it; the cell cannot be
// edited either.
QTableWidgetItem *IconItem(const QString &icon)
{
    auto *item = new QTableWidgetItem(QIcon(icon), QString());
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Selectable, but without the editable flag, so the user cannot overwrite the text in the table.
QTableWidgetItem *TextItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

int ImportFlatFields(const std::function<bool(TbxCalibRaw *raw)> &take)
{
    int selected = 0;
    int added = 0;
    // A copy: a warning box turns the event loop, and the list must not change under the walk.
    const QList<TbxCalibRaw *> raws = TbxCalibManager::GetInstance()->m_raws;
    for (TbxCalibRaw *raw : raws) {
        if (!raw || !raw->IsSelected())
            continue;
        // Counts every checked RAW, flat field or not, because the closing message depends on it:
        // one checked RAW of another scene gives its own warning and then NothingImported, while
        // no checked RAW at all gives NothingSelected.
        ++selected;
        if (raw->GetScene() != TbxCalibRaw::SCENE_FLAT) {
            Warn(NotFlatText.arg(raw->GetName()));
            continue;
        }
        // A refusal by the callback only leaves the RAW uncounted; the walk goes on with the next
        // one.
        if (take(raw))
            ++added;
    }
    if (added == 0)
        Warn(selected > 0 ? NothingImported : NothingSelected);
    return added;
}

void ClearViewers(ImageViewer &input, ImageViewer &output)
{
    input.ReSetImage(true);
    output.ReSetImage(true);
}

bool ShowUnit(ShadingFrameUnit *unit, ImageViewer &input, ImageViewer &output, QImage &inputImage,
              QImage &outputImage)
{
    if (!unit || !unit->GetRaw()) {
        ClearViewers(input, output);
        return true;
    }
    // Renders into the preview buffer of the RAW manager, which all RAWs share, so the result has
    // to be fetched before another preview is made.
    if (!unit->GetRaw()->MakeGreyPreview())
        return false;
    TbxCalibRGBBuffer &preview = TbxCalibManager::GetInstance()->m_preview;
    // Copies of their own: the viewers share them, and every preview rewrites the shared buffer.
    inputImage = QImage(preview.GetData(), preview.GetWidth(), preview.GetHeight(), QImage::Format_RGB32).copy();
    input.SetImage(&inputImage, true);
    // Without a calibration there is no output to show, so the picture of the unit shown before is
    // removed. This still counts as success.
    if (!unit->IsCalibrated()) {
        output.ReSetImage(true);
        return true;
    }
    // Built afresh from the corrected samples at each display. The input viewer already shows this
    // unit by now, so a failure here leaves only the output viewer with its earlier picture.
    if (!unit->MakeDisplayImage())
        return false;
    TbxCalibRGBBuffer &display = unit->GetDisplayBuffer();
    outputImage = QImage(display.GetData(), display.GetWidth(), display.GetHeight(), QImage::Format_RGB32).copy();
    output.SetImage(&outputImage, true);
    return true;
}

CommRequest *NewBoardRequest(QObject *receiver, const char *slot)
{
    auto *request = new CommRequest(CommRequest::TYPE_WRITE, nullptr, true, true);
    // Connected by string because the slot arrives as SLOT() text. Being queued, the slot runs
    // from the receiver's event loop and not inside the code that changes the request's state.
    QObject::connect(request, SIGNAL(requestStateChanged()), receiver, slot, Qt::QueuedConnection);
    return request;
}

void ReportBoardWrite(CommRequest *request)
{
    if (!request)
        return;
    if (request->GetLastResult() == CommRequest::RESULT_SUCCESS)
        Inform(QStringLiteral("Successfully applied selected LSC result to the board."));
    else
        Fail(QStringLiteral("Failed to apply the selected LSC result to the board!"));
    // Only a proxy request is released here. deleteLater postpones the deletion to the event loop,
    // so the object outlives the signal handling that is still in progress.
    if (request->IsProxy())
        request->deleteLater();
}

bool QueueBoardWrite(bool calibrated, QObject *receiver, const char *slot,
                     const std::function<bool(CommRequest *request)> &apply, const std::function<QString()> &lastError)
{
    // Checked before a request exists, so this way out has nothing to release.
    if (!calibrated) {
        Warn(NoApplyText);
        return false;
    }
    CommRequest *request = NewBoardRequest(receiver, slot);
    // Once apply accepts, the request is no longer this function's to delete; it lives on until
    // its result has been reported.
    if (apply(request))
        return true;
    // A refused request was not queued and will not reach ReportBoardWrite, so it is deleted here.
    // This requires that apply keeps no pointer to it when it returns false.
    delete request;
    const QString error = lastError();
    // With an empty error text the refusal shows no box, and the caller learns of it only from the
    // return value.
    if (!error.isEmpty())
        Fail(error);
    return false;
}

void ExportHeader(const QString &proposedName, const QString &successText,
                  const std::function<bool(const QString &path)> &write, const std::function<QString()> &lastError)
{
    // The path goes both ways: it offers the proposed name to the dialog and comes back with the
    // user's choice, or empty after a cancel.
    QString path = proposedName;
    QFileDialogEx::CallSave(HeaderFileSuffix, HeaderFileFilterList, path);
    if (path.isEmpty())
        return;
    if (write(path))
        Inform(successText);
    else
        Fail(lastError());
}

void ExportTables(const QString &successText, const std::function<bool(const QString &folder)> &write,
                  const std::function<QString()> &lastError)
{
    QString folder;
    // Any result other than 1 counts as no folder chosen and ends the export without a message.
    if (QFileDialogEx::CallPickFolder(folder) != 1)
        return;
    if (write(folder))
        Inform(successText);
    else
        Fail(lastError());
}

} // namespace ShadingPages
