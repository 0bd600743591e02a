// Show plus Read All of many SPI registers against the board emulator over TCP, and Show of 1024 I2C
// cells, each Show against filling a plain QTableWidget with the same cells (the plain table holds
// the texts only); Read All has no peer, its run fails unless every register was read. Run by hand:
//   RegisterEditorsBench [largest SPI register count, default 65536]
#include "BenchUsage.h"
#include "EmulatorBusRegisters.h"
#include "EmulatorLink.h"
#include "TestWait.h"

#include "grid/TbxI2cEditorItemView.h"
#include "transfer/TbxSpiItemList.h"
#include "window/TbxI2cEditorDlg.h"
#include "window/TbxI2cEditorForm.h"
#include "window/TbxSpiEditorDlg.h"
#include "window/TbxSpiEditorForm.h"

#include "util/TbxDialogSeam.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cstdio>
#include <memory>

namespace {

// Milliseconds to fill a plain table with an address and a value cell per register, eight to a row pair.
double PlainTableMs(int registers)
{
    QElapsedTimer clock;
    clock.start();
    QTableWidget table;
    table.setRowCount(2 * ((registers + 7) / 8));
    table.setColumnCount(8);
    for (int k = 0; k < registers; ++k) {
        table.setItem(2 * (k / 8), k % 8, new QTableWidgetItem(QStringLiteral("0x%1").arg(k, 0, 16)));
        table.setItem(2 * (k / 8) + 1, k % 8, new QTableWidgetItem(QStringLiteral("0x0")));
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

bool SpiRun(EmulatorLink &link, int registers)
{
    std::unique_ptr<TbxSpi::TbxSpiEditorDlg> dlg(new TbxSpi::TbxSpiEditorDlg);
    TbxSpi::TbxSpiEditorForm &ui = dlg->Form();
    ui.cbRegAddWidth->setCurrentIndex(1);
    ui.edStart->setText(QStringLiteral("0"));
    ui.edLength->setText(QString::number(registers, 16));
    QElapsedTimer clock;
    clock.start();
    ui.btnShow->click();
    const double showMs = double(clock.nsecsElapsed()) / 1e6;
    if (int(TbxSpi::TbxSpiItemList::Instance().Count()) != registers)
        return false;
    link.board.ClearPackets();
    clock.restart();
    ui.btnReadAll->click();
    if (!WaitUntil([&dlg]() { return !dlg->IsRunning(); }, 600000))
        return false;
    const double readMs = double(clock.nsecsElapsed()) / 1e6;
    const double plainMs = PlainTableMs(registers);
    if (link.board.PacketCount() != registers)
        return false;
    std::printf("SPI %d registers, Read All (no peer): %.1f ms, %.1f us per register\n", registers, readMs,
                readMs * 1000.0 / registers);
    std::printf("SPI %d registers, Show: ours %.1f ms, plain QTableWidget %.1f ms, ratio %.2f\n", registers, showMs,
                plainMs, plainMs / showMs);
    return true;
}

bool I2cShow()
{
    std::unique_ptr<TbxI2c::TbxI2cEditorDlg> dlg(new TbxI2c::TbxI2cEditorDlg);
    TbxI2c::TbxI2cEditorForm &ui = dlg->Form();
    ui.cbAddressByte->setCurrentIndex(1);
    ui.edStart->setText(QStringLiteral("0"));
    ui.edLength->setText(QStringLiteral("400"));
    emit ui.edStart->editingFinished();
    emit ui.edLength->editingFinished();
    QElapsedTimer clock;
    clock.start();
    ui.btnShow->click();
    const double showMs = double(clock.nsecsElapsed()) / 1e6;
    const double plainMs = PlainTableMs(1024);
    if (dlg->Grid()->GetItems().size() != 1024)
        return false;
    std::printf("I2C 1024 cells, Show: ours %.1f ms, plain QTableWidget %.1f ms, ratio %.2f\n", showMs, plainMs,
                plainMs / showMs);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "[largest]\n  The register editors' tables up to that many cells against a plain QTableWidget."))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    int largest = 65536;
    if (argc > 1 && !BenchCountArgument("largest", argv[1], 16, 1 << 22, largest))
        return 2;
    TbxDialogSeam::ScopedResponder silent([](const TbxDialogSeam::Request &) {
        TbxDialogSeam::Answer answer;
        answer.button = QMessageBox::Ok;
        return answer;
    });
    EmulatorLink::Prepare();
    EmulatorLink link;
    EmulatorBusRegisters::Install(link.board, std::make_shared<EmulatorBusRegisters>());
    if (!link.OpenNetwork()) {
        std::fprintf(stderr, "cannot reach the emulator\n");
        return 1;
    }
    for (int registers = largest / 16; registers <= largest; registers *= 4) {
        if (!SpiRun(link, registers)) {
            std::fprintf(stderr, "the SPI run of %d registers did not complete\n", registers);
            return 1;
        }
    }
    const bool shown = I2cShow();
    link.Close();
    if (!shown) {
        std::fprintf(stderr, "the I2C grid does not hold 1024 cells\n");
        return 1;
    }
    return 0;
}
