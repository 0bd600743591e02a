#pragma once

// What the ISP calibration tool's rows share: the text file written from the other parameters,
// the message boxes and log lines a reader gives, and the bounds of its reads.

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

// Writes text at the path of the text file parameter name when it holds its valid form, so that
// the file carries the other parameters' values.
void WriteWhenValid(const Args &a, const std::string &name, const std::string &text);
// Writes bytes at path; false when it cannot.
bool WriteFile(const std::string &path, const std::string &bytes);
// A number as a file holds it: whole numbers without a point, others with every digit.
std::string Number(double value);
// A custom gamma text: 1025 integers rising by four, the last one given.
std::string GammaText(long long last);
// The custom gamma file parameter "gamma" and the value of its last integer, "last".
void AddGammaParams(Row &row);
// The log lines written since the last call, one a line.
std::string DrainedLog();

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

} // namespace sweep::readers::calib
