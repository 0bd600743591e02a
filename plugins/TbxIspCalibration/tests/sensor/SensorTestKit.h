#pragma once

// Support of the sensor-level page tests: rendered captures and named RAWs in the RAW list,
// widgets by object name, and register tables for the emulated board.

#include "SynthCapture.h"

#include <QString>
#include <QWidget>

class FixtureTable;
class TbxCalibRaw;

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
// A selected RAW of the list without a file, with an identifier of its own.
TbxCalibRaw *AddNamedRaw(const QString &name, int sceneIndex);
// Writes the table as fileName into folder and loads it as the register table.
bool LoadTable(const FixtureTable &table, const QString &folder, const QString &fileName);

} // namespace sensorkit
