#pragma once

// The orders in which the frame walks the calibration modules, by module key. A key
// without a registered row is skipped.

#include <QString>
#include <QStringList>

#include <vector>

namespace TbxCalibModuleOrders {

// Module keys (the managers' storage names).
static const QString RGBIR = QStringLiteral("RGBIR");
static const QString MLSC = QStringLiteral("MLSC");
static const QString RLSC = QStringLiteral("RLSC");
static const QString ACS = QStringLiteral("ACS");
static const QString AWB = QStringLiteral("AWB");
static const QString CCM = QStringLiteral("CCM");
static const QString CLUT = QStringLiteral("CLUT");
static const QString CAC = QStringLiteral("CAC");
static const QString NR = QStringLiteral("NR");
static const QString DYNABLC = QStringLiteral("DYNABLC");
static const QString LocalBLC = QStringLiteral("LocalBLC");

// The main window creates the pages in this order; a page that cannot be built stops the rest.
static const QStringList PageCreation = {RGBIR, MLSC, RLSC, ACS, AWB, CCM, CLUT, CAC, NR, DYNABLC, LocalBLC};

// Tabs, and the settings stores of the project file, in this order.
static const QStringList Tabs = {RGBIR, MLSC, RLSC, ACS, AWB, CCM, CLUT, CAC, NR, DYNABLC, LocalBLC};

// The main window's busy state reaches the pages in this order (the RGB-IR page is not told).
static const QStringList EnableControls = {MLSC, RLSC, ACS, AWB, CCM, CLUT, CAC, NR, DYNABLC, LocalBLC};

// One step of a RAW removal: the page's pageRemoveRaw hook, or else the manager's removeRaw.
struct RemovalStep
{
    QString key;
    bool page;
};

// The main window's removal of one RAW from its table; the RAW manager deletes it afterwards.
static const std::vector<RemovalStep> WindowRemoval = {
    {RGBIR, false}, {NR, false}, {CAC, true}, {CLUT, true}, {MLSC, false}, {RLSC, false},
    {ACS, false}, {DYNABLC, false}, {AWB, false}, {CCM, false}, {LocalBLC, false},
};

// The RAW manager's removal of RAWs it deletes itself (a project load replacing its RAWs,
// a reset): every manager is told, in this order.
static const QStringList ManagerRemoval = {RGBIR, NR, CAC, CLUT, MLSC, RLSC, AWB, DYNABLC, CCM, ACS, LocalBLC};

} // namespace TbxCalibModuleOrders
