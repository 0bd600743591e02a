#pragma once

#include <QImage>
#include <QString>

#include <functional>

class CommRequest;
class ImageViewer;
class QObject;
class QTableWidgetItem;
class ShadingFrameUnit;
class TbxCalibRaw;

// What the mesh and radial shading pages share: the unit table's items, the import walk
// over the RAW list, the previews of a unit and the board write's request and report.
namespace ShadingPages {

extern const QString TitleWarning;
extern const QString TitleError;
extern const QString TitleInformation;
extern const QString BusyText;          // "Another calibration process is currently running. Please wait."
extern const QString NoUnitsText;       // "In order to do LSC calibration, you need to import ..."
extern const QString NotFlatText;       // "The RAW data '%1' is not marked as Flat Field scene, ..."
extern const QString NothingImported;   // "No RAW data was imported."
extern const QString NothingSelected;   // "Please select RAW data that marked as Flat Field scene."
extern const QString NotCalibratedText; // "No calibration actions taken on RAW data '%1'. ..."
extern const QString NoApplyText;       // "No calibration was done with the selected RAW data."

void Warn(const QString &text);
void Fail(const QString &text);
void Inform(const QString &text);

QTableWidgetItem *IconItem(const QString &icon);
QTableWidgetItem *TextItem(const QString &text);

// Walks the RAW list in order: a checked RAW that is not a flat field is warned about;
// each checked flat field goes to take, which answers whether it became a unit. After
// the walk the "nothing imported" warnings. The number of units added.
int ImportFlatFields(const std::function<bool(TbxCalibRaw *raw)> &take);

// Shows the unit's RAW as grey (input) and, once calibrated, its display image (output);
// null shows nothing. False when the input preview cannot be built (the viewers keep what
// they showed).
bool ShowUnit(ShadingFrameUnit *unit, ImageViewer &input, ImageViewer &output, QImage &inputImage,
              QImage &outputImage);
void ClearViewers(ImageViewer &input, ImageViewer &output);

// A write request as the register proxy makes them (proxy and notify flags) whose state
// change reaches receiver's slot (SLOT() form) queued.
CommRequest *NewBoardRequest(QObject *receiver, const char *slot);
// The end of a board write: result 0 is reported as applied, any other as failed; the
// request is deleted later.
void ReportBoardWrite(CommRequest *request);

} // namespace ShadingPages
