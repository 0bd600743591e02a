// The binary parameter import: a user's binary file sent whole to the emulated board.

#include "reader_kit.h"
#include "sweep.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"

#include "comm/CommInterfaceManager.h"

#include "OrbFrameworkDefs.h"
#include "OrbPathManager.h"
#include "dialogs/ParaFirmDlg.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

// The network back-end, in the components folder beside the sweep program (its build puts it there).
bool LinkNetworkBackend()
{
    EmulatorLink::Prepare();
    return CommInterfaceManager::GetInstance()->GetInterfaceCount() > 0;
}

// The file of bytes bytes: numbered bytes, or a sparse one beyond 1 MiB.
bool WriteImage(const QString &path, long long bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (bytes <= 0)
        return true;
    if (bytes > (1 << 20))
        return file.resize(bytes);
    QByteArray image(int(bytes), '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    return file.write(image) == image.size();
}

} // namespace

SWEEP_ROW(ReadersCore, "ParaFirmDlg::OnBnClickedButtonFirmImport")
{
    row.reads = {"app/dialogs/ParaFirmDlg.cpp"};
    // The call writes the file of the given bytes at the path.
    row.text("image", sweep::Kind::FilePath, "image.bin")
        .field({"file"})
        .bound(ParaFirmDlg::MAX_IMPORT_BYTES)
        .without({"empty path"}, "an empty answer of the file dialog is its cancel, which ends the import silently");
    row.whole("bytes", sweep::Kind::Count, 1024).domain(1, double(ParaFirmDlg::MAX_IMPORT_BYTES)).field({"file"});
    // The length the table's page requests, 0 for any.
    row.whole("length", sweep::Kind::Count, 1024).domain(0, double(ParaFirmDlg::MAX_IMPORT_BYTES)).field({"length"});
    row.group("the file against the length requested", {"bytes", "length"}, [](const sweep::Args &a) {
        return a.whole("length") == 0 || a.whole("length") == a.whole("bytes");
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        if (!LinkNetworkBackend())
            return c.refused("no network back-end to link the board");
        EmulatorLink link;
        link.board.SetScript(19, EmulatorReply());
        if (!link.OpenNetwork())
            return c.refused("the emulated board could not be linked");
        const QString path = QString::fromStdString(a.text("image"));
        if (a["image"].label == "valid" && !WriteImage(path, a.whole("bytes")))
            return c.refused("the file could not be written");
        ParaFirmDlg dialog(nullptr);
        dialog.SetAddresses(0x2000, quint32(a.whole("length")), 0x3000, 4096);
        DialogAnswers answers;
        answers.file = path;
        c.outputState([&link] { return std::to_string(link.board.PacketCount()); }, "the packets sent");
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnImport")), Qt::LeftButton);
        if (!WaitUntil([&answers] { return !answers.Messages().isEmpty(); }))
            return c.refused("the import did not end");
        const QString shown = answers.Messages().join(QLatin1Char('\n'));
        if (!shown.contains(QStringLiteral("Successfully imported")))
            return c.refused(shown.toStdString());
        c.expect(!link.board.Packets().isEmpty() && link.board.Packets().last().payload.size() == a.whole("bytes"),
                 "the whole file sent");
        link.Close();
        return c.accepted();
    };
}
