/*
 * Checks that the table icons stand in the expected order, load from the resources as 16 by 16
 * bitmaps and all look different. The paths are compared entry by entry, then the index constants
 * are checked against the same list, so reordering the icons without the constants fails.
 */
#include "shared/TbxTableIcons.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

// Resources of a static library are registered explicitly (global namespace).
static void InitTunebenchResources()
{
    Q_INIT_RESOURCE(tunebench);
}

namespace {

TEST(TableIcons, EntriesLoadAsSmallImagesInOrder)
{
    InitTunebenchResources();
    const char *const expected[] = {
        "Table_Icon_chip.bmp", "Table_Icon_commpage.bmp", "Table_Icon_curve.bmp",
        "Table_Icon_awb.bmp",  "Table_Icon_balance.bmp",  "Table_Icon_bin.bmp",
        "Table_Icon_group.bmp", "Table_Icon_item.bmp",
    };
    // Equal sizes are required first, because the loop uses one index for both arrays.
    ASSERT_EQ(std::size(expected), std::size(TBX_TABLE_ICONS));
    QVector<QImage> images;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const QString path = TBX_TABLE_ICONS[i];
        EXPECT_EQ(path, QStringLiteral(":/tunebench/res/") + QString::fromUtf8(expected[i]));

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // 16 by 16 pixels of 3 bytes take 768 bytes, and the BMP headers before them take the
        // other 54.
        ASSERT_EQ(bytes.size(), 822) << path.toStdString();
        EXPECT_TRUE(bytes.startsWith("BM"));
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24u);  // bits per pixel

        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.size(), QSize(16, 16));
        images.append(image);
    }
    // Compares each pair once, which catches one picture stored under two names.
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << i << " " << j;

    EXPECT_EQ(TBX_TABLE_ICONS[TBX_TABLE_ICON_DEVICE], QStringLiteral(":/tunebench/res/Table_Icon_chip.bmp"));
    EXPECT_EQ(TBX_TABLE_ICONS[TBX_TABLE_ICON_GROUP], QStringLiteral(":/tunebench/res/Table_Icon_group.bmp"));
    EXPECT_EQ(TBX_TABLE_ICONS[TBX_TABLE_ICON_ITEM], QStringLiteral(":/tunebench/res/Table_Icon_item.bmp"));
}

}  // namespace
