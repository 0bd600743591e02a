#include "shading/ShadingPages.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingFrameUnit.h"

#include "comm/CommRequest.h"
#include "util/TbxMessageBox.h"
#include "widgets/ImageViewer.h"

#include <QIcon>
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

void Warn(const QString &text)
{
    TbxMessageBox::Warning(TitleWarning, text);
}

void Fail(const QString &text)
{
    TbxMessageBox::Error(TitleError, text);
}

void Inform(const QString &text)
{
    TbxMessageBox::Information(TitleInformation, text);
}

QTableWidgetItem *IconItem(const QString &icon)
{
    auto *item = new QTableWidgetItem(QIcon(icon), QString());
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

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
        ++selected;
        if (raw->GetScene() != TbxCalibRaw::SCENE_FLAT) {
            Warn(NotFlatText.arg(raw->GetName()));
            continue;
        }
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
    if (!unit->GetRaw()->MakeGreyPreview())
        return false;
    TbxCalibRGBBuffer &preview = TbxCalibManager::GetInstance()->m_preview;
    inputImage = QImage(preview.GetData(), preview.GetWidth(), preview.GetHeight(), QImage::Format_RGB32);
    input.SetImage(&inputImage, true);
    if (!unit->IsCalibrated()) {
        output.ReSetImage(true);
        return true;
    }
    if (!unit->MakeDisplayImage())
        return false;
    TbxCalibRGBBuffer &display = unit->GetDisplayBuffer();
    outputImage = QImage(display.GetData(), display.GetWidth(), display.GetHeight(), QImage::Format_RGB32);
    output.SetImage(&outputImage, true);
    return true;
}

CommRequest *NewBoardRequest(QObject *receiver, const char *slot)
{
    auto *request = new CommRequest(CommRequest::TYPE_WRITE, nullptr, true, true);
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
    if (request->IsProxy())
        request->deleteLater();
}

} // namespace ShadingPages
