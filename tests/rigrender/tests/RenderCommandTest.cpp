/*
 * Drives the command line front end in its two steps: parse turns arguments into options, and run
 * renders and writes the files. Arguments that parse refuses must leave a message, while an
 * unknown preset name passes parse and is reported by run.
 */
#include "RenderCommand.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rigrender;

TEST(RenderCommand, RefusesArgumentsItCannotUse)
{
    // Apart from the first three, each case gives a valid --out and one further fault, so the
    // refusal can be put down to that fault.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--preset", "fisheye3"},
        {"--out"},
        {"--out", "x", "--format", "gif"},
        {"--out", "x", "--yuv", "9"},
        {"--out", "x", "--quality", "0"},
        {"--out", "x", "--scene", "moon"},
        {"--out", "x", "--board", "9x6"},
        {"--out", "x", "--noise", "-1"},
        {"--out", "x", "stray"},
    };
    for (const auto &args : bad) {
        // A fresh command and message for each case, so nothing left by an earlier one can satisfy
        // the checks.
        RenderCommand command;
        std::string error;
        EXPECT_FALSE(command.parse(args, &error)) << (args.empty() ? "(none)" : args.back());
        EXPECT_FALSE(error.empty());
    }
    RenderCommand command;
    std::string error;
    // The board reads as columns x rows x square size, a repeated --yuv adds to the list in order,
    // and --job takes no value.
    ASSERT_TRUE(command.parse({"--out", "x", "--board", "7x5x30.5", "--yuv", "3", "--yuv", "6", "--job"}, &error));
    EXPECT_EQ(command.jobOptions.board.cols, 7);
    EXPECT_DOUBLE_EQ(command.jobOptions.board.squareMm, 30.5);
    EXPECT_EQ(command.capture.yuvFormats, (std::vector<int>{3, 6}));
    EXPECT_TRUE(command.job);
}

TEST(RenderCommand, WritesAPresetCapture)
{
    QTemporaryDir dir;
    // The temporary directory exists but out does not, so run has to create it.
    const std::string folder = dir.path().toStdString() + "/out";
    RenderCommand command;
    std::string error;
    ASSERT_TRUE(command.parse({"--out", folder, "--preset", "pinhole2", "--scene", "boards", "--format", "jpg",
                               "--error-camera", "1", "--yaw-error", "1.5"},
                              &error))
        << error;
    ASSERT_EQ(command.run(&error), 0) << error;
    for (const char *name : {"frame_cam0.jpg", "frame_cam1.jpg", "rig.cal", "rig_nominal.cal", "frame.truth.json"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/" + name))) << name;

    RenderCommand unknown;
    ASSERT_TRUE(unknown.parse({"--out", folder, "--preset", "nonesuch"}, &error));
    // A failed run returns 1, and the message must contain the name that was not found.
    EXPECT_EQ(unknown.run(&error), 1);
    EXPECT_NE(error.find("nonesuch"), std::string::npos);
}
