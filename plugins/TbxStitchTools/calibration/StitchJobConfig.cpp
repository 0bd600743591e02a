/*
 * Turns the rig, the chessboard and the two paths into the calibration library's job text, and
 * tells beforehand whether the texts can be written. Text neither checks nor escapes anything, so
 * Refusal has to be asked first. Both walk the same routes, and Text leaves the two-camera sets to
 * AppendPairSets.
 */
#include "calibration/StitchJobConfig.h"

#include "calibration/StitchCalibRoute.h"

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// Characters that would end a quoted value or a line of the file.
const QString kLineBreakers = QStringLiteral("'\r\n");
// Characters that the reader's file name patterns treat specially.
const QString kPatternSpecials = QStringLiteral(".\\*+^$[]()");

// A null QChar means that none of the characters occurs in the text.
QChar FirstOf(const QString &text, const QString &characters)
{
    for (const QChar c : text) {
        if (characters.contains(c))
            return c;
    }
    return QChar();
}

// Line ends are put in words, because they would be invisible between quotes in a message.
QString Shown(QChar c)
{
    if (c == QLatin1Char('\n'))
        return QStringLiteral("a line break");
    if (c == QLatin1Char('\r'))
        return QStringLiteral("a carriage return");
    return QStringLiteral("\"%1\"").arg(c);
}

void AppendLine(QByteArray &text, const QString &line)
{
    text += line.toUtf8();
    text += kLineEnd;
}

} // namespace

QString StitchJobConfig::Refusal() const
{
    const QChar inFolder = FirstOf(baseDirectory, kLineBreakers);
    if (!inFolder.isNull())
        return QStringLiteral("The image folder contains %1, which the job configuration cannot hold.").arg(Shown(inFolder));
    const QChar inOutput = FirstOf(outputFile, kLineBreakers);
    if (!inOutput.isNull())
        return QStringLiteral("The output path contains %1, which the job configuration cannot hold.").arg(Shown(inOutput));
    for (const StitchCalibRoute *route : routes) {
        // The prefix is written into a file name pattern, so it must pass both character sets. The
        // folder and the output path are only quoted, so dots and backslashes may stay in them.
        const QChar c = FirstOf(route->GetPrefix(), kLineBreakers + kPatternSpecials);
        if (!c.isNull())
            return QStringLiteral("The file name prefix of route %1 contains %2, which is not allowed in a file name prefix.")
                .arg(route->GetIndex())
                .arg(Shown(c));
    }
    return QString();
}

QByteArray StitchJobConfig::Text() const
{
    QByteArray text;
    AppendLine(text, QStringLiteral("base_directory: '%1'").arg(baseDirectory));
    AppendLine(text, QStringLiteral("output_filename: '%1'").arg(outputFile));
    AppendLine(text, QStringLiteral("camera_info:"));
    for (const StitchCalibRoute *route : routes) {
        AppendLine(text, QStringLiteral("  - width: %1").arg(route->GetWidth()));
        AppendLine(text, QStringLiteral("    height: %1").arg(route->GetHeight()));
        AppendLine(text, QStringLiteral("    lens: %1").arg(route->GetLensType()));
        AppendLine(text, QStringLiteral("    hfov: %1").arg(route->GetFov()));
    }
    AppendLine(text, QStringLiteral("calibration_sets:"));
    // QString::number ignores the user's locale, so the decimal mark is a point: 50 is written as
    // 50.0.
    const QString scale = QString::number(double(squareSize), 'f', 1);
    for (const StitchCalibRoute *route : routes) {
        // Route indexes start at 0 but camera numbers in the sets start at 1. Route 0 with the
        // prefix camera gives set avsp_calib_0, cameras [1] and the pattern ^camera0_[0-9]*.jpg$.
        const uint r = route->GetIndex();
        AppendLine(text, QStringLiteral("  - {set_name: 'avsp_calib_%1', cameras: [%2], filename_patterns: "
                                        "['^%3%1_[0-9]*.jpg$'],board_shape: [%4, %5], board_scale: %6}")
                             .arg(QString::number(r), QString::number(r + 1), route->GetPrefix(),
                                  QString::number(countX), QString::number(countY), scale));
    }
    AppendPairSets(text);
    return text;
}

void StitchJobConfig::AppendPairSets(QByteArray &text) const
{
    const QString scale = QString::number(double(squareSize), 'f', 1);
    for (size_t a = 0; a < routes.size(); ++a) {
        // Starting after a gives a pair once and never pairs a route with itself, so 4 routes make
        // 6 sets. Routes 0 and 1 give avsp_calib_01, cameras [1, 2], and image names that begin
        // with camera0_01_ and camera1_01_ under the default prefix.
        for (size_t b = a + 1; b < routes.size(); ++b) {
            const uint i = routes[a]->GetIndex();
            const uint j = routes[b]->GetIndex();
            // Every value is given at once, so that a prefix is never read as a placeholder.
            const QString line = QStringLiteral("  - {set_name: 'avsp_calib_%1%2', cameras: [%3, %4], filename_patterns: "
                                                "['^%5%1_%1%2_[0-9]*.jpg$', '^%6%2_%1%2_[0-9]*.jpg$'], "
                                                "board_shape: [%7, %8], board_scale: %9}")
                                     .arg(QString::number(i), QString::number(j), QString::number(i + 1),
                                          QString::number(j + 1), routes[a]->GetPrefix(), routes[b]->GetPrefix(),
                                          QString::number(countX), QString::number(countY), scale);
            AppendLine(text, line);
        }
    }
}
