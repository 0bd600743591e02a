#pragma once

#include <QString>

#include <functional>

class CTextDataStorage;
class QWidget;
class TbxCalibRaw;

// One calibration of the tool as the frame sees it: its page, its manager's settings
// store and the manager's RAW removal. The frame walks these rows in the orders of
// TbxCalibModuleOrders.h and skips keys that have no row.
struct TbxCalibModule
{
    // The storage (element) name of the manager in the project file: "MLSC", "CCM", ...
    QString key;
    // The text of the page's tab in the main window.
    QString tabText;
    // The chip feature (TbxDebugManager::IsSupport) that the tab needs; -1 for none.
    int feature = -1;

    // Builds the page without parent and runs its own set-up; null when it cannot be built.
    std::function<QWidget *()> createPage;
    // Enables or disables the page's controls as the main window's busy state changes.
    std::function<void(QWidget *page, bool enable)> enableControls;
    // The settings store of the manager's single instance.
    std::function<CTextDataStorage *()> storage;
    // The manager forgets a RAW that is about to be deleted.
    std::function<void(TbxCalibRaw *raw)> removeRaw;

    // Optional page hooks.
    // The page forgets a RAW that is about to be deleted.
    std::function<void(QWidget *page, TbxCalibRaw *raw)> pageRemoveRaw;
    // Runs before a project load replaces the RAW list (the noise page clears its image).
    std::function<void(QWidget *page)> beforeProjectLoad;
    // Whether a calibrated unit of the manager holds the RAW (mesh shading).
    std::function<bool(TbxCalibRaw *raw)> hasCalibratedUnit;
    // Writes a corrected copy of a RAW whose unit is calibrated (mesh shading page).
    std::function<void(QWidget *page, TbxCalibRaw *raw)> generateCorrectedRaw;
    // A signal of the page, in SIGNAL() form with one TbxCalibRaw* argument, that hands a
    // RAW the page made in memory to the main window's RAW list; null for none.
    const char *createdRawSignal = nullptr;
};
