#pragma once

#include <QByteArray>
#include <QString>

class BoardEmulator;
class TbxRegGroup;
class TbxRegItem;

// The statistics tables of the analyser's tests, written from one description in either member
// spelling (platform 0: "stWbStat.au16ZoneAvgR", platform 1: "stWbStat.zone_avg_r").
struct StatsFixtureSpec {
    int platform = 0;
    QString codeName = QStringLiteral("CHIP6");
    int bayer = 4;
    int aeRows = 3;
    int aeColumns = 4;
    int afRows = 2;
    int afColumns = 2;
    int awbRows = 2;
    int awbColumns = 3;
    int awbBins = 2;
    int channels = 4;      // FE channels
    int pipes = 2;
    int detailRows = 2;    // the largest subdivision of a zone
    int detailColumns = 2;
    int stitchColumns = 32; // room of the stitched AWB arrays
    bool macros = true;
    bool pipeOrder = true;  // "au8Pipe"
    bool wbInfo = true;     // the white-balance information group
    bool estHist = true;    // the BE estimate histogram
    bool afterDrc = true;   // the after-DRC configuration group
    bool devNumbers = true; // "ISP_DEV_NUMBER_S" of the page "Top"
};

QByteArray StatsFixtureXml(const StatsFixtureSpec &spec);
// Writes the table into the folder and loads it (a table loaded before is closed first).
bool LoadStatsFixture(const StatsFixtureSpec &spec, const QString &folder);

TbxRegGroup *FixtureGroup(const char *page, const char *group);
// An item of the statistics group by its name.
TbxRegItem *StatsItem(const QString &name);
// Puts the group's current byte image into the emulator's memory at the group's read address.
void PutOnBoard(BoardEmulator &board, TbxRegGroup *group);
// Sets every element of every item of the group to 0.
void ClearGroup(TbxRegGroup *group);
