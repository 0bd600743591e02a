/*
 * Reruns a single test of this executable in a child process whose environment selects a
 * comma-decimal locale. PassesUnderCommaLocale first checks that the locale exists, then starts
 * the child with a mark that InCommaLocaleChild looks for. The verdict comes from the exit state
 * and the printed output together.
 */
#include "CommaLocale.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <clocale>
#include <locale.h>

const char *const COMMA_LOCALE = "de_DE.UTF-8";

namespace {

const char *const CHILD_MARK = "TB_COMMA_LOCALE_CHILD";
const int CHILD_MS = 120000;

bool Installed(const char *name)
{
    // Builds a separate locale object, so the locale of this process stays unchanged.
    const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    if (locale == nullptr)
        return false;
    freelocale(locale);
    return true;
}

} // namespace

bool InCommaLocaleChild()
{
    return qEnvironmentVariableIsSet(CHILD_MARK);
}

testing::AssertionResult PassesUnderCommaLocale(const char *test)
{
    if (!Installed(COMMA_LOCALE))
        return testing::AssertionFailure() << "the locale " << COMMA_LOCALE
                                           << " is not installed (scripts/install-deps.sh generates it)";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables inherited from the system environment.
    environment.insert(QStringLiteral("LC_ALL"), QLatin1String(COMMA_LOCALE));
    environment.insert(QLatin1String(CHILD_MARK), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    if (!child.waitForFinished(CHILD_MS)) {
        child.kill();
        child.waitForFinished();
        return testing::AssertionFailure() << test << " did not end within " << CHILD_MS << " ms under " << COMMA_LOCALE;
    }
    const QByteArray output = child.readAll();
    // An exit code of 0 is not enough: googletest also returns it when the filter matches no test
    // or the test is skipped.
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output.contains("[  PASSED  ] 1 test.")
        && !output.contains("[  SKIPPED ]"))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << test << " under " << COMMA_LOCALE << ":\n" << output.toStdString();
}
