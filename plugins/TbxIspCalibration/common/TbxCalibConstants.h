#pragma once

// Fixed texts of the ISP calibration tool shared by its units: the colour filter
// arrangements of the RAW options, the file dialog filters and suffixes, and the texts
// of the chart import. Every including unit has its own copy; all copies are equal and
// read-only.

#include <QString>

// ---------------------------------------------------------------------------
// Colour filter arrangements, indexed by the Bayer and IR pattern indexes of the RAW options
// ---------------------------------------------------------------------------
static constexpr int BayerPatternCount = 4;
static const QString BayerPatternNames[BayerPatternCount] = {
    QStringLiteral("RGGB"),
    QStringLiteral("GRBG"),
    QStringLiteral("GBRG"),
    QStringLiteral("BGGR"),
};

static constexpr int RgbIrPatternCount = 8;
static const QString RgbIrPatternNames[RgbIrPatternCount] = {
    QStringLiteral("GRGBI"), QStringLiteral("RGBGI"), QStringLiteral("GBGRI"), QStringLiteral("BGRGI"),
    QStringLiteral("IGRGB"), QStringLiteral("IRGBG"), QStringLiteral("IBGRG"), QStringLiteral("IGBGR"),
};
// The Bayer index that the RAW options take together with each RGB-IR pattern.
static constexpr int RgbIrPatternBayer[RgbIrPatternCount] = {1, 0, 1, 0, 3, 2, 2, 3};

// ---------------------------------------------------------------------------
// File dialog filters and default suffixes (plain and "|"-separated forms)
// ---------------------------------------------------------------------------
static const QString TextFileFilter = QStringLiteral("Text Files (*.txt)");
static const QString TextFileFilterList = QStringLiteral("Text Files (*.txt)|*.txt||");
static const QString TextFileSuffix = QStringLiteral(".txt");
static const QString HeaderFileFilterList = QStringLiteral("C/C++ Header Files (*.h)|*.h|All files (*.*)|*.*||");
static const QString HeaderFileSuffix = QStringLiteral(".h");
// Single "|" separators: with doubled ones the first "||" would end the list before any pattern.
static const QString ImageFileFilterList = QStringLiteral("Image Files(*.bmp; *.jpg)|*.bmp;*.jpg|All files (*.*)|*.*||");
static const QString SceneFileFilter = QStringLiteral("ISP Scene data Files (*.xml *.*)");
static const QString SceneFileSuffix = QStringLiteral(".xml");
static const QString RawFileSuffix = QStringLiteral(".raw");

// ---------------------------------------------------------------------------
// Chart import: the Lab target image, text and Imatest CSV imports
// ---------------------------------------------------------------------------
static const QString ChartImageFilterList = QStringLiteral("Image Files(*.bmp; *.jpg)|*.bmp;*.jpg||");
static const QString ChartTextFilterList = QStringLiteral("Text File (*.txt)|*.txt||");
static const QString ImatestCsvFilterList = QStringLiteral("Imatest 3.x CSV Data (*.csv)|*.csv||");
// The CSV reader skips every line before the first one that begins with this header.
static const QString ImatestCsvHeader = QStringLiteral("Zone,R-meas,G-meas,B-meas,R-ideal,G-ideal,B-ideal,");
static const QString ChartFieldSeparator = QStringLiteral(",");
