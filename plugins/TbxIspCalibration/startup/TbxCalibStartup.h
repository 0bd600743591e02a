#pragma once

#include <QStringList>

#include <vector>

// One single object of the plug-in: how it is built and destroyed.
struct TbxCalibStartupStep
{
    const char *name;
    void (*create)();
    void (*destroy)();
};

// The steps of the start-up table, in build order (startup/TbxCalibStartupTable.cpp).
std::vector<TbxCalibStartupStep> TbxCalibStartupSteps();

// Builds the plug-in's single objects in the order of the start-up table and destroys
// them in the reverse order. The plug-in's component holds one for its life, so every
// load of the plug-in (each new component) starts from the initial state; with several
// holders the objects are built by the first and destroyed by the last. GUI thread.
class TbxCalibStartup
{
public:
    TbxCalibStartup();
    ~TbxCalibStartup();
    TbxCalibStartup(const TbxCalibStartup &) = delete;
    TbxCalibStartup &operator=(const TbxCalibStartup &) = delete;

    // The names of the steps in the order they were built; empty while nothing is built.
    static QStringList BuiltNames();
};
