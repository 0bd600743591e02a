// The calibration job configuration: its text, the sets of every route pair, the square size and
// the values that are refused before anything is written.
#include "calibration/StitchCalibRoute.h"
#include "calibration/StitchJobConfig.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Rig {
    explicit Rig(int count)
    {
        for (int r = 0; r < count; ++r)
            routes.push_back(std::make_unique<StitchCalibRoute>(uint32_t(r)));
    }
    StitchJobConfig Job() const
    {
        StitchJobConfig job;
        job.baseDirectory = QStringLiteral("/rig/images");
        job.outputFile = QStringLiteral("/Tools/tmp/avsp.cal");
        for (const auto &route : routes)
            job.routes.push_back(route.get());
        return job;
    }
    std::vector<std::unique_ptr<StitchCalibRoute>> routes;
};

int LinesStartingWith(const QByteArray &text, const QByteArray &start)
{
    int count = 0;
    for (const QByteArray &line : text.split('\n'))
        count += line.startsWith(start) ? 1 : 0;
    return count;
}

TEST(StitchJobConfig, TwoDefaultRoutesGiveTheExampleFile)
{
    const QByteArray expected = "base_directory: '/rig/images'\r\n"
                                "output_filename: '/Tools/tmp/avsp.cal'\r\n"
                                "camera_info:\r\n"
                                "  - width: 3000\r\n"
                                "    height: 3000\r\n"
                                "    lens: 1\r\n"
                                "    hfov: 200\r\n"
                                "  - width: 3000\r\n"
                                "    height: 3000\r\n"
                                "    lens: 1\r\n"
                                "    hfov: 200\r\n"
                                "calibration_sets:\r\n"
                                "  - {set_name: 'avsp_calib_0', cameras: [1], filename_patterns: ['^camera0_[0-9]*.jpg$'],"
                                "board_shape: [9, 6], board_scale: 50.0}\r\n"
                                "  - {set_name: 'avsp_calib_1', cameras: [2], filename_patterns: ['^camera1_[0-9]*.jpg$'],"
                                "board_shape: [9, 6], board_scale: 50.0}\r\n"
                                "  - {set_name: 'avsp_calib_01', cameras: [1, 2], filename_patterns: "
                                "['^camera0_01_[0-9]*.jpg$', '^camera1_01_[0-9]*.jpg$'], board_shape: [9, 6], board_scale: 50.0}\r\n";
    const Rig rig(2);
    const StitchJobConfig job = rig.Job();
    EXPECT_TRUE(job.Refusal().isEmpty());
    EXPECT_EQ(job.Text(), expected);
}

TEST(StitchJobConfig, EightRoutesGiveEightCamerasEightSingleAndTwentyEightPairSets)
{
    Rig rig(8);
    rig.routes[7]->SetWidth(1920);
    rig.routes[7]->SetLensType(2);
    StitchJobConfig job = rig.Job();
    job.countX = 11;
    job.countY = 8;
    const QByteArray text = job.Text();
    EXPECT_EQ(LinesStartingWith(text, "  - width: "), 8);
    EXPECT_EQ(LinesStartingWith(text, "  - {set_name: 'avsp_calib_"), 36);
    QStringList pairs;
    for (const QByteArray &line : text.split('\n')) {
        if (line.contains("cameras: [") && line.contains("], filename") && line.count(", '") == 1)
            pairs << QString::fromUtf8(line.mid(line.indexOf("avsp_calib_") + 11, 2));
    }
    ASSERT_EQ(pairs.size(), 28);
    EXPECT_EQ(pairs.front(), QStringLiteral("01"));
    EXPECT_EQ(pairs[6], QStringLiteral("07"));
    EXPECT_EQ(pairs[7], QStringLiteral("12"));
    EXPECT_EQ(pairs.back(), QStringLiteral("67"));
    EXPECT_TRUE(text.contains("  - {set_name: 'avsp_calib_67', cameras: [7, 8], filename_patterns: "
                              "['^camera6_67_[0-9]*.jpg$', '^camera7_67_[0-9]*.jpg$'], board_shape: [11, 8], board_scale: 50.0}\r\n"));
    EXPECT_TRUE(text.contains("  - width: 1920\r\n    height: 3000\r\n    lens: 2\r\n    hfov: 200\r\n"));
    EXPECT_EQ(text.count("\r\n"), text.count('\n'));
}

TEST(StitchJobConfig, TheSquareSizeAlwaysHasOneDecimal)
{
    const Rig rig(2);
    for (const auto &c : {std::pair<float, const char *>{50.0f, "board_scale: 50.0}"}, {37.5f, "board_scale: 37.5}"},
                          {10.0f, "board_scale: 10.0}"}, {500.0f, "board_scale: 500.0}"}}) {
        StitchJobConfig job = rig.Job();
        job.squareSize = c.first;
        EXPECT_EQ(job.Text().count(c.second), 3) << c.second;
    }
}

TEST(StitchJobConfig, TextThatWouldBreakTheFileOrItsPatternsIsRefusedNamingTheField)
{
    struct Case {
        QString folder;
        QString prefix; // of route 1
        const char *field; // empty: accepted
    };
    const Case cases[] = {
        {QStringLiteral("/rig/it's"), QStringLiteral("camera"), "The image folder"},
        {QStringLiteral("/rig/a\nb"), QStringLiteral("camera"), "The image folder"},
        {QStringLiteral("/rig/a\rb"), QStringLiteral("camera"), "The image folder"},
        {QStringLiteral("/rig"), QStringLiteral("cam'era"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("cam\nera"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("cam.era"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("cam*"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("cam+"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("^cam"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("cam$"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("cam[1]"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("cam(1)"), "The file name prefix of route 1"},
        {QStringLiteral("/rig"), QStringLiteral("cam\\d"), "The file name prefix of route 1"},
        // Pattern syntax the reader does not know is plain text, and so is a placeholder's look.
        {QStringLiteral("/rig/images (2)/ü"), QStringLiteral("cam-era_ü%1"), ""},
    };
    Rig rig(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix.toStdString() + " in " + c.folder.toStdString());
        rig.routes[1]->SetPrefix(c.prefix);
        StitchJobConfig job = rig.Job();
        job.baseDirectory = c.folder;
        const QString refusal = job.Refusal();
        if (*c.field == 0) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            const QByteArray text = job.Text();
            EXPECT_TRUE(text.contains("'^cam-era_\xc3\xbc%11_[0-9]*.jpg$'"));
            EXPECT_TRUE(text.contains("['^camera0_01_[0-9]*.jpg$', '^cam-era_\xc3\xbc%11_01_[0-9]*.jpg$']"));
            EXPECT_TRUE(text.startsWith("base_directory: '/rig/images (2)/\xc3\xbc'\r\n"));
        } else {
            EXPECT_TRUE(refusal.startsWith(QLatin1String(c.field))) << refusal.toStdString();
        }
    }
}

} // namespace
