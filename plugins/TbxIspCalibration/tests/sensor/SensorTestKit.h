#pragma once

// Support of the sensor-level page tests: rendered captures and named RAWs in the RAW list,
// widgets by object name, and register tables for the emulated board.

#include "rawlist/TbxCalibRawOptions.h"

#include "SynthCapture.h"

#include <QList>
#include <QString>
#include <QWidget>

class FixtureTable;
class TbxCalibRaw;

namespace noisetest {
class FlatSeries;
}

namespace sensorkit {

template <typename W>
W *Child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QString::fromLatin1(name));
}

// Renders the scene into folder and reads it as a selected RAW of the scene index into the
// RAW list, with an identifier of its own; the RAW options follow the scene (its IR pattern
// for an RGB-IR mosaic). Null with a test failure.
TbxCalibRaw *AddRenderedRaw(const synthcap::SceneSpec &scene, const QString &folder, int sceneIndex,
                            synthcap::Capture *capture = nullptr);
// Reads the file as a selected RAW of the scene index and the options (which become the RAW
// options) into the RAW list, with an identifier of its own. Null with a test failure.
TbxCalibRaw *AddRawFile(const QString &path, const RAW_OPTIONS_S &options, int sceneIndex);
// A selected RAW of the list without a file, with an identifier of its own.
TbxCalibRaw *AddNamedRaw(const QString &name, int sceneIndex);
// A selected RAW of the list, with an identifier of its own, read from "<name>.raw" written
// into folder: frames of 120 x 120 12-bit samples of 1 (the RAW options become that format).
// Null with a test failure.
TbxCalibRaw *AddFramesRaw(const QString &name, int frames, const QString &folder,
                          int sceneIndex = 0);
// The rendered flat-field series as selected RAWs of the list in ISO order, bright and dark
// ones of the 24-patch chart and black ones, each with the series' patches (marked set).
// False with a test failure.
bool AddFlatSeries(const noisetest::FlatSeries &series, QList<TbxCalibRaw *> &bright, QList<TbxCalibRaw *> &dark,
                   QList<TbxCalibRaw *> &black);
// Writes the table as fileName into folder and loads it as the register table.
bool LoadTable(const FixtureTable &table, const QString &folder, const QString &fileName);
// Loads a table with the exposure group (page "Exposure Attr") at address, whose analogue
// gain range's maximum is bytes 4 .. 7.
bool LoadExposureTable(const QString &folder, quint32 address);

} // namespace sensorkit
