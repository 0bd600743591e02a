#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class StitchCalibRoute;

// The text of the calibration job configuration that the panorama calibration library reads: the
// image folder, the output file, one camera entry per route, one single-camera set per route and
// one set per route pair (i < j). Lines end in CR LF; the text is UTF-8.
struct StitchJobConfig
{
    QString baseDirectory;
    QString outputFile;
    std::vector<const StitchCalibRoute *> routes; // the routes in use, route 0 first
    int countX = 9;
    int countY = 6;
    float squareSize = 50.0f;

    // Empty when every value can be written as it stands; otherwise a message that names the field
    // whose text would break a line's quoting or add lines, or would be read as a pattern.
    QString Refusal() const;
    QByteArray Text() const;
    // The pair set lines alone, appended to text.
    void AppendPairSets(QByteArray &text) const;
};
