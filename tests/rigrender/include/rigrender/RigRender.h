#pragma once

// The rig renderer: synthetic images of chessboards, the calibration fixture and textured
// environments as a rig of known cameras sees them, with their truth. See README.md.

#include "rigrender/CalibrationFile.h"
#include "rigrender/CameraModel.h"
#include "rigrender/CaptureWriter.h"
#include "rigrender/FileOutput.h"
#include "rigrender/Geometry.h"
#include "rigrender/ImageFiles.h"
#include "rigrender/JobFolder.h"
#include "rigrender/Renderer.h"
#include "rigrender/Rig.h"
#include "rigrender/RigCamera.h"
#include "rigrender/Scene.h"
#include "rigrender/SceneTruth.h"
#include "rigrender/SeededRandom.h"
#include "rigrender/Status.h"
#include "rigrender/TruthJson.h"
#include "rigrender/ValidityMasks.h"
