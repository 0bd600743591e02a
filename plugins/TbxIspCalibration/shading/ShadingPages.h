#pragma once

#include <QImage>
#include <QString>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <vector>

class CommRequest;
class QCheckBox;
class QPushButton;
class ImageViewer;
class QGridLayout;
class QObject;
class QTabWidget;
class QWidget;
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

// The tool's main window, once it is set up. While it is closed the pages' boxes (which then
// only the ends of calculations and board writes raise) are not shown.
void SetToolWindow(QWidget *window);
bool IsToolWindowClosed();

void Warn(const QString &text);
void Fail(const QString &text);
void Inform(const QString &text);

// The widget with its object name (the forms are built in code).
template <typename W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A push button with its object name, fixed at 192 x 24 unless fixed is false.
QPushButton *PageButton(QWidget *parent, const char *name, const char *text, bool fixed = true);
// A check box with its object name, 60 x 20 to 192 x 20.
QCheckBox *PageCheck(QWidget *parent, const char *name, const char *text);

// The frame of a mesh or radial shading page: its object name, the title "Form" and its size;
// the outer grid "gridLayout_2" with the control column "gridLayout" at (0, 0) and the tab
// widget "tabWidget" (at least tabMinimum) at (0, 1). Returns the control column.
QGridLayout *BuildPageFrame(QWidget &page, const char *name, const QSize &size, const QSize &tabMinimum,
                            QTabWidget *&tabs);
// The unit table's columns (headers and widths) without a vertical header, and the two
// viewers as the tabs "Input" and "Output".
void SetUpUnitViews(QTableWidget &table, const QStringList &headers, const std::vector<int> &widths, QTabWidget &tabs,
                    ImageViewer *&input, ImageViewer *&output);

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

// A board write of the unit at row: warns when it is not calibrated; else hands a new
// request (reaching receiver's slot) to apply and deletes it when apply refuses, showing
// lastError when it is not empty. True when the write was queued.
bool QueueBoardWrite(bool calibrated, QObject *receiver, const char *slot,
                     const std::function<bool(CommRequest *request)> &apply, const std::function<QString()> &lastError);

// The header export of a page: the save dialog with the proposed name, then write; its
// success or error box. Nothing when the dialog is cancelled.
void ExportHeader(const QString &proposedName, const QString &successText,
                  const std::function<bool(const QString &path)> &write, const std::function<QString()> &lastError);
// The table texts' export of a page: the folder dialog, then write; its success or error box.
void ExportTables(const QString &successText, const std::function<bool(const QString &folder)> &write,
                  const std::function<QString()> &lastError);

// True when the units exist and all are calibrated; else the warning (noUnitsText) or the
// report (NotCalibratedText with the first uncalibrated unit's RAW name).
template <typename Units>
bool AllCalibrated(const Units &units, const QString &noUnitsText, void (*report)(const QString &text))
{
    if (units.empty()) {
        Warn(noUnitsText);
        return false;
    }
    for (const auto *unit : units) {
        if (!unit->IsCalibrated()) {
            report(NotCalibratedText.arg(unit->GetRawName()));
            return false;
        }
    }
    return true;
}

// The unit table of the mesh and radial shading pages: row r is unit r of the manager.
template <typename Manager>
class UnitRows
{
public:
    UnitRows(Manager *(*manager)(), QTableWidget *&table)
        : m_manager(manager)
        , m_table(table)
    {
    }

    // Makes the unit of row current, shows it and focuses the table; nothing without one.
    void Select(int row, const std::function<void()> &show) const
    {
        auto *unit = m_manager()->GetUnit(row);
        if (row < 0 || row >= m_table->rowCount() || !unit)
            return;
        m_manager()->SetCurrentUnit(unit);
        m_table->selectRow(row);
        show();
        m_table->setFocus();
    }

    // Destroys the unit of row and the row; the nearest row is selected, or with no row left
    // the viewers are cleared and no unit is current.
    void Remove(int row, ImageViewer &input, ImageViewer &output, const std::function<void()> &show) const
    {
        m_manager()->RemoveUnit(row);
        m_table->removeRow(row);
        if (m_table->rowCount() == 0) {
            ClearViewers(input, output);
            m_manager()->ClearCurrentUnit();
            return;
        }
        Select(std::min(row, m_table->rowCount() - 1), show);
    }

    // The board write of row's unit (QueueBoardWrite); true when it was queued.
    bool Apply(int row, QObject *receiver, const char *slot) const
    {
        Manager *manager = m_manager();
        const auto apply = [manager, row](CommRequest *request) { return manager->ApplyToBoard(row, request); };
        return QueueBoardWrite(manager->GetUnit(row)->IsCalibrated(), receiver, slot, apply,
                               [manager]() { return manager->GetLastError(); });
    }

    // The import walk: each flat field becomes a unit with a sample buffer and a row inserted
    // by insert. The number of rows added.
    template <typename Insert>
    int Import(Insert insert) const
    {
        const int start = m_table->rowCount();
        int added = 0;
        ImportFlatFields([&](TbxCalibRaw *raw) {
            Manager *manager = m_manager();
            auto *unit = manager->AddUnit(raw);
            if (!unit) {
                Warn(manager->GetLastError());
                return false;
            }
            if (!unit->CreateBuffer()) {
                manager->RemoveUnit(int(manager->GetUnits().size()) - 1);
                return false;
            }
            insert(start + added++, unit);
            return true;
        });
        return added;
    }

private:
    Manager *(*m_manager)();
    QTableWidget *&m_table;
};

} // namespace ShadingPages
