#pragma once

// What the ISP calibration tool's rows share: the text file written from the other parameters,
// the message boxes and log lines a reader gives, and the bounds of its reads.

#include "reader_kit.h"
#include "sweep.h"

#include "util/TbxBoundedRead.h"

#include <string>
#include <vector>

class TbxIspCalibrationMainWin;

namespace sweep::readers::calib {

// The Qt application and the plug-in's single objects, built as a load of the plug-in builds them,
// once per call's child process.
void Plugin();

constexpr long long kTextBound = TbxBoundedRead::TEXT_FILE_BYTES;
constexpr long long kImageBound = TbxBoundedRead::IMAGE_FILE_BYTES;

// The reader kit's paths, writers, log and box texts.
using readers::AbsolutePath;
using readers::BoxTexts;
using readers::DrainedLog;
using readers::WriteBytes;
using readers::WriteWhenValid;

// A number as a file holds it: whole numbers without a point, others with every digit.
std::string Number(double value);
// A custom gamma text: 1025 integers rising by four, the last one given.
std::string GammaText(long long last);
// The custom gamma file parameter "gamma" and the value of its last integer, "last".
void AddGammaParams(Row &row);

// Loads a small register table of the chip (a code name of the chip support table), so that a
// main window made afterwards has the pages that chip supports; once per call's child.
void UseChipTable(const char *codeName);
// The main window, made once in the call's child, once its start-up is done.
TbxIspCalibrationMainWin *MainWindow();
// Loads the project at path as the window's Load button does, with the file dialog answered
// (and the file dialogs the load opens then with nextFiles, in turn), and waits until the load has
// ended: the texts of the error boxes it showed, one a line, empty when it showed none; a refusal
// of its own when the window did not get ready or the load did not end with a box.
std::string LoadProject(const std::string &path, const std::vector<std::string> &nextFiles = {});
// A project of one 160 x 120 RAW format without RAWs whose page settings are pages (elements).
std::string PageProjectText(const std::string &pages);
// The project file parameter "project" of the page named page, valid as project.
void AddProjectParam(Row &row, const std::string &page, const std::string &project);
// The main window made (after the table of chip, when given), the page's settings recorded as they
// stand before the load.
void Prepare(Call &c, std::string (*settings)(), const std::string &what, const char *chip = nullptr);
// Writes the project (when the call gives its valid file) and loads it, the file dialogs the load
// opens answered with nextFiles; false with the refusal. The log of a load that is taken becomes
// the call's note.
bool Load(const Args &a, Call &c, const std::string &project, std::string &refusal,
          const std::vector<std::string> &nextFiles = {});

} // namespace sweep::readers::calib
