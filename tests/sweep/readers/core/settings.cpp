// The INI reader: a setting read from a user's INI file, and a setting written into one, which
// reads the file first.

#include "core_table.h"
#include "reader_kit.h"
#include "sweep.h"

#include "util/INIAgent.h"

namespace {

// The shift gives 16,777,216, and both rows below pass it as the bound on the file they read.
constexpr long long kIniBound = 16 << 20;
// The section, key and value here are repeated as literals in both rows, so a change to any of
// them must be made there too.
const char kIni[] = "[sweep]\nkey=800\n";

// A file without the key gives the caller's default by design: no settings yet.
const char kNoSettings[] = "ReadIni gives the caller's default for a file without the key (no settings yet) and the "
                           "value's text as it stands, which its callers read through the finite-number reader";

// The forms of the file that neither call refuses.
const std::vector<std::string> kAnySettings{"missing file",
                                            "empty file",
                                            "random bytes",
                                            "truncated",
                                            "number followed by junk (800abc)",
                                            "number followed by junk (0.01xyz)"};

// These three labels are the ones whose file is taken to still hold key=800, so the rows compare
// the exact value for them alone. A truncated or random file may have lost the key and gets a
// weaker check or none.
bool Plain(const sweep::Value &file)
{
    return file.label == "valid" || file.label == "byte-order mark" || file.label == "CR LF lines";
}

} // namespace

SWEEP_ROW(ReadersCore, "INIAgent::ReadIni")
{
    row.reads = {"core/util/INIAgent.cpp"};
    row.textFile("settings", "Config.ini", kIni)
        .field({"settings", "Config.ini"})
        .bound(kIniBound)
        .without(kAnySettings, kNoSettings);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        const QString def = QStringLiteral("default");
        const QString text = INIAgent::ReadIni(QStringLiteral("sweep"), QStringLiteral("key"), def, 1,
                                               QString::fromStdString(a.text("settings")));
        // The log is taken straight after the read, because the returned text alone cannot tell a
        // refusal from a key that is not there.
        const std::string log = sweep::readers::DrainedLog();
        // A refusal needs both signs: the default came back and something was logged. A default
        // with an empty log goes on to the checks below, and "default" meets neither condition.
        if (text == def && !log.empty())
            return c.refused(log);
        if (Plain(a["settings"]))
            c.expect(text == QStringLiteral("800"), "the setting as written");
        else
            c.expect(text != def, "a setting");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "INIAgent::WriteIni")
{
    row.reads = {"core/util/INIAgent.cpp"};
    row.textFile("settings", "Config.ini", kIni)
        .field({"settings", "Config.ini"})
        .bound(kIniBound)
        .without(kAnySettings,
                 "a setting is written into any file of settings: the other keys it holds are kept as they read");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        const QString path = QString::fromStdString(a.text("settings"));
        // The path is declared as an output only for the Written form, and before WriteIni runs.
        if (a["settings"].form == sweep::FileForm::Written)
            c.outputFile(a.text("settings"), "the settings file");
        if (!INIAgent::WriteIni(QStringLiteral("sweep"), QStringLiteral("other"), QStringLiteral("7"), path))
            return c.refused(sweep::readers::DrainedLog());
        // The default is an empty string here, so a setting that was not stored cannot read back
        // as 7.
        c.expect(INIAgent::ReadIni(QStringLiteral("sweep"), QStringLiteral("other"), QString(), 1, path) ==
                     QStringLiteral("7"),
                 "the setting written");
        // Writing "other" must not disturb its neighbour in the same section, which can be
        // compared only where the file held key=800 to begin with.
        if (Plain(a["settings"]))
            c.expect(INIAgent::ReadIni(QStringLiteral("sweep"), QStringLiteral("key"), QString(), 1, path) ==
                         QStringLiteral("800"),
                     "the other setting kept");
        return c.accepted();
    };
}
