/*
 * Lets the user import a calibration file, edit its routes in a table, convert them and write the
 * result to the board. The routes and settings live in the manager: edits go there first and the
 * table is redrawn from it. Convert and Apply only start their work and then lock the page through
 * m_running. Their ends arrive as signals at OnConvertFinish and OnCommunicationFinish, which both
 * finish in EndRun, where the page is unlocked and a calibration file asked for meanwhile is
 * imported. Init has to be called after construction, because it makes those connections.
 */
#include "conversion/TbxStitchConversionDlg.h"

#include "conversion/StitchRoute.h"
#include "conversion/TbxStitchConversionManager.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchToolsManager.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"
#include "util/TbxFiniteNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTableWidget>

#include <algorithm>
#include <cfloat>
#include <limits>
#include <utility>
#include <vector>

namespace {

TbxStitchConversionManager *Manager() { return TbxStitchConversionManager::GetInstance(); }

// Names and sizes a control and returns it with its own type, so that it can be created, stored
// and laid out in one statement. The name matters beyond styling: connectSlotsByName finds the
// page's slots through it.
template <typename Widget>
Widget *Fixed(Widget *widget, const char *name, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFixedSize(width, height);
    return widget;
}

// Compares the last four characters without regard to case, so "PANO.PTS" is a project file and
// "rig.cal" is not. The manager's ImportFile chooses its parser by the same four characters.
bool IsProjectFile(const QString &path)
{
    const QString suffix = path.right(4).toLower();
    return suffix == QLatin1String(".pto") || suffix == QLatin1String(".pts");
}

} // namespace

TbxStitchConversionDlg::TbxStitchConversionDlg(QWidget *parent)
    : QWidget(parent)
{
    SetupForm();
}

TbxStitchConversionDlg::~TbxStitchConversionDlg()
{
    // A conversion's end never reaches a deleted page: it gives the busy count back itself.
    if (m_converting)
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
}

void TbxStitchConversionDlg::SetupForm()
{
    setObjectName(QStringLiteral("TbxStitchConversionDlg"));
    setWindowTitle(QStringLiteral("TbxStitchConversionDlg"));
    resize(907, 38);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto *row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(6);
    const auto spacer = [row](int width) { row->addItem(new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)); };
    m_btnOpenFile = Fixed(new QPushButton(QStringLiteral("Open Data File"), this), "btnOpenFile", 92, 23);
    row->addWidget(m_btnOpenFile);
    spacer(20);
    row->addWidget(Fixed(new QLabel(QStringLiteral("Accuracy:"), this), "label", 54, 23));
    m_rbAccHigh = Fixed(new QRadioButton(QStringLiteral("HIGH  "), this), "rbAccHigh", 50, 16);
    m_rbAccLow = Fixed(new QRadioButton(QStringLiteral("LOW"), this), "rbAccLow", 41, 16);
    row->addWidget(m_rbAccHigh);
    row->addWidget(m_rbAccLow);
    spacer(20);
    row->addWidget(Fixed(new QLabel(QStringLiteral("Sphere Distance:"), this), "label_2", 96, 23));
    m_edDistance = Fixed(new QLineEdit(this), "edDistance", 53, 20);
    row->addWidget(m_edDistance);
    row->addWidget(Fixed(new QLabel(QStringLiteral("(0.50~10000.00 meter)"), this), "label_3", 126, 23));
    spacer(13);
    m_btnConvert = Fixed(new QPushButton(QStringLiteral("Convert"), this), "btnConvert", 98, 23);
    m_btnApply = Fixed(new QPushButton(QStringLiteral("Apply to Device"), this), "btnApply", 98, 23);
    row->addWidget(m_btnConvert);
    row->addWidget(m_btnApply);
    grid->addLayout(row, 0, 0);
    m_tableWidget = new QTableWidget(this);
    m_tableWidget->setObjectName(QStringLiteral("tableWidget"));
    grid->addWidget(m_tableWidget, 1, 0);
    // Matches slots such as on_btnConvert_clicked to child objects by name, so it has to come
    // after the controls are created and named. Renaming a control or its slot alone breaks the
    // connection without a compile error.
    QMetaObject::connectSlotsByName(this);
}

// Call it once: a second call would connect the slots again and each end of a run would be handled
// twice, including its DecreaseBusy. InitRequest comes before the first connect because GetRequest
// has to return an existing object there.
void TbxStitchConversionDlg::Init()
{
    SetupTable();
    Manager()->InitRequest();
    connect(Manager()->GetRequest(), SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationFinish()));
    connect(Manager(), SIGNAL(MessageConvertOk(bool)), this, SLOT(OnConvertFinish(bool)));
    ShowSettings();
    EnableControls(true);
}

void TbxStitchConversionDlg::SetupTable()
{
    m_tableWidget->setColumnCount(5);
    m_tableWidget->setHorizontalHeaderLabels({QStringLiteral("AVSP Pipe"), QStringLiteral("Resolution"), QStringLiteral("Fisheye"),
                                              QStringLiteral(" "), QStringLiteral("Mask Image")});
    const int widths[] = {80, 150, 150, 20, 750};
    for (int column = 0; column < 5; ++column)
        m_tableWidget->setColumnWidth(column, widths[column]);
}

void TbxStitchConversionDlg::EnableControls(bool enable)
{
    // A run keeps the page locked until its end arrives.
    if (m_running)
        return;
    UpdateControls(enable);
}

// Sets the controls without looking at m_running, which lets the page lock itself when a run
// starts and unlock itself in EndRun. Three controls need more than the enable flag: the distance
// needs an imported .cal file, Convert needs an import that succeeded, and Apply needs a
// conversion whose files were saved.
void TbxStitchConversionDlg::UpdateControls(bool enable)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_btnOpenFile, m_rbAccHigh, m_rbAccLow, m_tableWidget})
        widget->setEnabled(enable);
    m_edDistance->setEnabled(enable && m_distanceApplicable);
    m_btnConvert->setEnabled(enable && m_dataLoaded);
    m_btnApply->setEnabled(enable && m_converted);
}

// Shows what the manager holds, not what was typed, so a distance that was clamped appears as the
// value in force. setChecked does not emit clicked, so the accuracy slots are not run from here.
void TbxStitchConversionDlg::ShowSettings()
{
    (Manager()->GetLutAccuracy() != 0 ? m_rbAccLow : m_rbAccHigh)->setChecked(true);
    m_edDistance->setText(QString::number(Manager()->GetSphereDistance(), 'f', 2));
}

void TbxStitchConversionDlg::RefreshTable()
{
    // Placing items makes the table emit cellChanged. While this flag is set the slot ignores it;
    // otherwise filling the table would write back into the routes and start a refresh inside the
    // refresh.
    m_refreshing = true;
    m_tableWidget->clearContents();
    m_tableWidget->setRowCount(Manager()->GetRouteCount());
    for (int row = 0; row < Manager()->GetRouteCount(); ++row) {
        const StitchRoute *route = Manager()->GetRoute(row);
        m_tableWidget->setItem(row, 0, new QTableWidgetItem(QString::number(route->GetPipe())));
        m_tableWidget->setItem(row, 1, new QTableWidgetItem(QStringLiteral("%1 x %2").arg(route->GetWidth()).arg(route->GetHeight())));
        m_tableWidget->setItem(row, 2, new QTableWidgetItem(route->GetFisheyeText()));
        // The table takes over the button. No row number is stored with it, since the slot works
        // the row out from the button's position.
        auto *browse = new QPushButton(QStringLiteral("..."), m_tableWidget);
        connect(browse, SIGNAL(clicked()), this, SLOT(HandleTheBrowseBtnClicked()));
        m_tableWidget->setCellWidget(row, 3, browse);
        m_tableWidget->setItem(row, 4, new QTableWidgetItem(route->GetMaskPath()));
    }
    m_tableWidget->repaint();
    m_refreshing = false;
}

// While a run is on, just the latest path is remembered: asking for a.cal and then b.cal imports
// b.cal alone afterwards. The wait is needed because the conversion's worker walks the manager's
// routes, which an import replaces.
void TbxStitchConversionDlg::SetCalibFile(const QString &path)
{
    if (m_running) {
        m_pendingCalibFile = path;
        return;
    }
    if (!Manager()->ImportCalibrationData(path)) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to import calibration data: %1").arg(Manager()->TakeLastError()),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        Manager()->ClearRoutes();
        m_tableWidget->clearContents();
        return;
    }
    RefreshTable();
    m_dataLoaded = true;
    // New routes have no LUTs yet.
    m_converted = false;
    // For .pto and .pts files the distance field is blanked and stays disabled; the manager's
    // stored distance is untouched and shows again with the next .cal file.
    m_distanceApplicable = !IsProjectFile(path);
    if (!m_distanceApplicable)
        m_edDistance->setText(QStringLiteral(" "));
    else
        ShowSettings();
    UpdateControls(true);
}

void TbxStitchConversionDlg::HandleTheBrowseBtnClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // The clicked signal carries no row, so it is found from the button's top-left corner, which
    // is in the viewport coordinates that indexAt expects. It is read before the file dialog
    // opens, while the button is certainly still there.
    const int row = m_tableWidget->indexAt(button->frameGeometry().topLeft()).row();
    QString path;
    if (QFileDialogEx::CallOpen(QStringLiteral(".png"), QStringLiteral("PNG Image Files (*.png)"), path, QFileDialog::ExistingFile) != 1
        || path.isEmpty())
        return;
    // The route is looked up after the dialog has closed, and a row without a route, -1 included,
    // gives null and is ignored.
    if (StitchRoute *route = Manager()->GetRoute(row)) {
        route->SetMaskPath(path);
        RefreshTable();
    }
}

void TbxStitchConversionDlg::on_btnOpenFile_clicked()
{
    QString path;
    if (QFileDialogEx::CallOpen(QString(), QStringLiteral("*.cal *.pto *.pts"), path, QFileDialog::ExistingFile) != 1 || path.isEmpty())
        return;
    SetCalibFile(path);
    // When a file is refused, SetCalibFile returns before it reaches UpdateControls, so Apply is
    // switched off here as well.
    m_btnApply->setEnabled(false);
}

// Accuracy 0 is high and 1 is low, the same order as the names the manager logs.
void TbxStitchConversionDlg::on_rbAccHigh_clicked() { Manager()->SetLutAccuracy(0); }

void TbxStitchConversionDlg::on_rbAccLow_clicked() { Manager()->SetLutAccuracy(1); }

void TbxStitchConversionDlg::on_edDistance_editingFinished()
{
    double distance = 0.0;
    QString error;
    // The manager holds a number within its range; a text that is none keeps the distance.
    if (TbxFiniteNumber::ReadDoubleIn(m_edDistance->text(), -DBL_MAX, DBL_MAX, TbxFiniteNumber::Field(QStringLiteral("Distance")),
                                      distance, error))
        Manager()->SetSphereDistance(distance);
    // The field is restored before the box opens, so the stored distance is already back in place
    // while the message about the refused text is shown.
    ShowSettings();
    if (!error.isEmpty())
        TbxMessageBox::Error(QStringLiteral("Error"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxStitchConversionDlg::on_tableWidget_cellChanged(int row, int column)
{
    // Just the pipe (column 0) and the mask path (column 4) flow back into a route.
    StitchRoute *route = m_refreshing ? nullptr : Manager()->GetRoute(row);
    if (!route || (column != 0 && column != 4))
        return;
    const QString text = m_tableWidget->item(row, column)->text();
    QString error;
    if (column == 0) {
        // A pipe beyond the routes is held at the last one; a text that is no number keeps the pipe.
        qint64 pipe = 0;
        // The whole 64-bit range is accepted so that a number outside the pipe range is corrected,
        // not refused. With four routes, -5 is clamped to 0, and 12 passes the clamp and is held
        // at 3 by SetPipe. Clamping before the cast matters, since -5 cast directly would wrap to
        // a huge pipe number. The read in the else branch is there for its message, which names
        // the row and is given the bounds 0 to 7.
        if (TbxFiniteNumber::ReadWholeIn(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), {},
                                         pipe, error))
            route->SetPipe(std::uint32_t(std::clamp<qint64>(pipe, 0, 0xFFFFFFFFLL)));
        else
            TbxFiniteNumber::ReadWholeIn(text, 0, StitchRoute::GetMaxCount() - 1,
                                         TbxFiniteNumber::Field(QStringLiteral("AVSP Pipe, row %1").arg(row + 1)), pipe,
                                         error);
    } else {
        route->SetMaskPath(text);
    }
    // Redraws the rows from the routes, so a corrected pipe shows its stored value and a refused
    // text disappears.
    RefreshTable();
    if (!error.isEmpty())
        TbxMessageBox::Error(QStringLiteral("Error"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
}

// Compares each route with those before it and stops at the first fault: with pipes 0, 1, 1 the
// third row is the one refused. A mask file is asked of every route, even one whose calibration
// wants no mask, because StartConversion also refuses an empty mask path.
bool TbxStitchConversionDlg::CheckRoutes()
{
    std::vector<std::uint32_t> pipes;
    for (int i = 0; i < Manager()->GetRouteCount(); ++i) {
        const StitchRoute *route = Manager()->GetRoute(i);
        QString error;
        if (std::find(pipes.begin(), pipes.end(), route->GetPipe()) != pipes.end())
            error = QStringLiteral("Dumplicate pipe number. Please check.");
        else if (route->GetMaskPath().trimmed().isEmpty())
            error = QStringLiteral("You must select a mask image file for every pipe.");
        else if (!QFileInfo(route->GetMaskPath()).isFile())
            error = QStringLiteral("The mask image file does not exist.");
        if (!error.isEmpty()) {
            TbxMessageBox::Error(QStringLiteral("Error"), error);
            return false;
        }
        pipes.push_back(route->GetPipe());
    }
    return true;
}

void TbxStitchConversionDlg::on_btnConvert_clicked()
{
    if (!CheckRoutes())
        return;
    // The busy count goes up before the start so that it already holds when the work begins. A
    // refused start gives it back at once; after a successful one, OnConvertFinish or the
    // destructor does, depending on which comes first.
    TbxStitchToolsManager::GetInstance()->IncreaseBusy();
    if (!Manager()->StartConversion()) {
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
        TbxMessageBox::Error(QStringLiteral("Error"), Manager()->TakeLastError(), QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    m_converted = false;
    UpdateControls(false);
    // Two flags are needed: m_running locks the page for a conversion and for a board write alike,
    // while m_converting marks the conversion alone, whose busy count the destructor would have to
    // give back.
    m_running = true;
    m_converting = true;
}

TbxStitchConversionDlg::SaveOutcome TbxStitchConversionDlg::SaveResults(QString &folder)
{
    if (QFileDialogEx::CallPickFolder(folder) != 1 || folder.isEmpty())
        return NOT_SAVED;
    // The first Yes holds for the remaining files, so the question is answered at most once with
    // Yes per save.
    bool replace = false;
    for (int i = 0; i < Manager()->GetRouteCount(); ++i) {
        // The temporary folder is joined without a separator, just as ConvertWorker builds its
        // output prefix. Both must stay alike, or the copy would not find the file of route i.
        const QString source = QStringLiteral("%1%2_%3.bin").arg(TbxStitch::TempFolder(), TbxStitch::kLutOutputName).arg(i);
        const QString target = QStringLiteral("%1/%2_%3.bin").arg(folder, TbxStitch::kLutOutputName).arg(i);
        if (QFileInfo(target).isFile()) {
            if (!replace
                && TbxMessageBox::Question(QStringLiteral("question"), QStringLiteral("The result files already exist, whether to overwrite them ?"),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
                       != QMessageBox::Yes)
                return NOT_SAVED;
            replace = true;
        }
        // The copy replaces an earlier file as a whole: a full disk leaves it as it was.
        if (!TbxAtomicWriter::CopyFile(source, target)) {
            TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to save the result data file:%1.").arg(target),
                                 QMessageBox::Ok, QMessageBox::NoButton, this);
            return SAVE_FAILED;
        }
    }
    return SAVED;
}

// m_running has to be cleared before the waiting file is imported, or SetCalibFile would merely
// store the path again. The exchange empties the stored path first, so one request leads to one
// import.
void TbxStitchConversionDlg::EndRun()
{
    m_running = false;
    UpdateControls(true);
    if (!m_pendingCalibFile.isEmpty())
        SetCalibFile(std::exchange(m_pendingCalibFile, QString()));
}

void TbxStitchConversionDlg::OnConvertFinish(bool result)
{
    // The flag and the busy count are settled before a dialog can open, so a page deleted from
    // then on does not give the count back twice. m_running stays set until EndRun, so a
    // calibration file asked for while the save dialogs are open waits too.
    m_converting = false;
    TbxStitchToolsManager::GetInstance()->DecreaseBusy();
    if (TbxWindowWork::IsWindowClosed(this))
        m_converted = false; // its window closed: the conversion asks for no folder and tells nothing
    else if (!result)
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to do convertion: %1").arg(Manager()->TakeLastError()),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
    else
        ReportConversion();
    EndRun();
}

void TbxStitchConversionDlg::ReportConversion()
{
    QString folder;
    const SaveOutcome saved = SaveResults(folder);
    // Apply becomes available just after a complete save. SAVE_FAILED gets no notice below because
    // SaveResults has already shown its error box.
    m_converted = saved == SAVED;
    if (saved == SAVED)
        TbxMessageBox::Information(QStringLiteral("NOTICE"),
                                   QStringLiteral("Conversion done: the LUT files of %1 routes are saved in %2.")
                                       .arg(Manager()->GetRouteCount())
                                       .arg(QDir::toNativeSeparators(folder)),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
    else if (saved == NOT_SAVED)
        TbxMessageBox::Information(QStringLiteral("NOTICE"), QStringLiteral("Conversion done; the LUT files were not saved."),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxStitchConversionDlg::on_btnApply_clicked()
{
    if (Communicator::GetInstance()->GetState() != Communicator::STATE_CONNECTED) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Communication is not ready."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    if (!Manager()->ApplyLutToBoard()) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Failed to apply AVSP LUT to the board: %1").arg(Manager()->TakeLastError()),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // The page is locked after the request has been queued, so a refused write leaves the controls
    // as they were. No busy count is taken here and m_converting stays false.
    UpdateControls(false);
    m_running = true;
}

void TbxStitchConversionDlg::OnCommunicationFinish()
{
    if (!TbxWindowWork::IsWindowClosed(this)) { // nothing is told of a write whose window was closed
        // A last result of 0 is success. m_converted is left alone either way, so the same LUTs
        // can be written again without a new conversion.
        if (Manager()->GetRequest()->GetLastResult() != 0)
            TbxMessageBox::Error(QStringLiteral("Error"),
                                 QStringLiteral("Failed to apply AVSP LUT to the device. Please check communication log for details."));
        else
            TbxMessageBox::Information(QStringLiteral("NOTICE"), QStringLiteral("Successfully applied AVSP LUT to the device."));
    }
    EndRun();
}
