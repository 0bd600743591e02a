#include "widgets/TbxTextContrast.h"

#include <gtest/gtest.h>

// The ratio's ends and the colours a value over a frame takes: the first candidate that stands out,
// else black or white.
TEST(TextContrast, TheFirstCandidateThatStandsOutElseBlackOrWhite)
{
    EXPECT_NEAR(TbxTextContrast::Ratio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(TbxTextContrast::Ratio(Qt::yellow, Qt::yellow), 1.0, 1e-9);
    const QColor dark(77, 58, 0);
    struct Case {
        QColor background;
        QColor chosen;
    };
    const Case cases[] = {
        {Qt::black, Qt::yellow},           // yellow stands out from black
        {Qt::white, dark},                 // ... not from white, the dark shade does
        {Qt::yellow, dark},                // ... nor from a yellow zone
        {QColor(0, 0, 128), Qt::yellow},   // dark blue
        {QColor(147, 147, 147), dark},     // mid grey: yellow 2.9:1, the dark shade 3.5:1
    };
    for (const Case &c : cases) {
        const QColor chosen = TbxTextContrast::Over(c.background, {Qt::yellow, dark});
        EXPECT_EQ(chosen, c.chosen) << c.background.name().toStdString();
        EXPECT_GE(TbxTextContrast::Ratio(chosen, c.background), TbxTextContrast::MIN_RATIO);
    }
    // Neither candidate over a mid tone with a margin asked for: the one of black and white that
    // stands out more.
    EXPECT_EQ(TbxTextContrast::Over(QColor(128, 128, 128), {Qt::yellow, dark}, 6.0), QColor(Qt::black));
    EXPECT_EQ(TbxTextContrast::Over(QColor(20, 20, 20), {Qt::darkGray}, 6.0), QColor(Qt::white));
}
