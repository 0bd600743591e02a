/*
 * Checks the bitmaps compiled into the application's resources from two sides. One test builds the
 * names of button faces from prefix, base and look state, because such names never stand whole in
 * the sources. Another collects the full resource paths written in the sources and loads each
 * image found. The last makes sure that two placeholder names really have no image. Each test
 * registers the resources first, so it can also run alone.
 */
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

// Resources of a static library are registered explicitly (global namespace).
static void InitFormImageResources()
{
    Q_INIT_RESOURCE(tunebench);
}

namespace {

const QString kPrefix = QStringLiteral(":/tunebench/res/");

// No resource of these names exists: the widgets without a background say so instead of naming them.
const QStringList kNeverPresent = {QStringLiteral("null.bmp"), QStringLiteral("nullptr.bmp")};

bool IsBitmap24(const QString &path)
{
    // Only the first 30 bytes are read. They hold the BMP signature and, at offset 28, the low
    // byte of the bits-per-pixel field. A file that is absent or shorter gives false.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(30);
    return head.size() == 30 && head.startsWith("BM") && static_cast<unsigned char>(head[28]) == 24;
}

// Button faces whose names the code builds from a base name and its look states.
struct StatedFamily {
    const char *prefix;
    QStringList bases;
    QStringList states;  // "" is the normal face
};

TEST(FormImages, EveryLookStateOfTheButtonsLoads)
{
    InitFormImageResources();
    const QStringList big = {QString(), QStringLiteral("_HOVER"), QStringLiteral("_DOWN")};
    const QStringList bigDisabled = big + QStringList{QStringLiteral("_DISABLED")};
    const StatedFamily families[] = {
        {"ToolBar_", {"New", "Open", "RE", "Config", "About"}, big},
        {"ToolBar_", {"Save", "Undo", "Redo", "Connect", "Disconnect", "Bin"}, bigDisabled},
        {"RWPanel_", {"AllRead", "AllWrite", "ReadPage", "WritePage", "AutoWrite"}, big},
        {"RegGroupView_", {"Read", "Write", "Gain"}, big},
        {"RegFieldView_", {"Up", "Down"}, {QString(), QStringLiteral("_Hover"), QStringLiteral("_Press")}},
    };
    for (const StatedFamily &family : families) {
        for (const QString &base : family.bases) {
            // The stem carries no state or extension: "ToolBar_" and "Save" give
            // ":/tunebench/res/ToolBar_Save", and the state "_DOWN" then gives
            // ":/tunebench/res/ToolBar_Save_DOWN.bmp".
            const QString stem = kPrefix + QLatin1String(family.prefix) + base;
            // The normal face is the reference for size and content of its other states, so the
            // test stops here if it does not load.
            const QImage normal(stem + QStringLiteral(".bmp"));
            ASSERT_FALSE(normal.isNull()) << stem.toStdString();
            for (const QString &state : family.states) {
                const QString path = stem + state + QStringLiteral(".bmp");
                const QImage image(path);
                ASSERT_FALSE(image.isNull()) << path.toStdString();
                EXPECT_TRUE(IsBitmap24(path)) << path.toStdString();
                EXPECT_EQ(image.size(), normal.size()) << path.toStdString();
                // The empty state is the normal face itself and would equal it; the other states
                // must show a different picture.
                if (!state.isEmpty()) {
                    EXPECT_NE(image, normal) << path.toStdString();
                }
            }
        }
    }
}

TEST(FormImages, EveryImageNamedInTheSourcesLoads)
{
    InitFormImageResources();
    // The group captures the bare file name, which the set keeps once however many sources name
    // it.
    const QRegularExpression named(QStringLiteral(":/tunebench/res/([A-Za-z0-9_]+\\.bmp)"));
    QSet<QString> names;
    for (const char *area : {"app", "core"}) {
        QDirIterator it(QStringLiteral(TB_SOURCE_ROOT "/") + QLatin1String(area),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Both directory names are looked for in the whole path, so files at any depth below
            // them are skipped too.
            if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/resources/")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            auto matches = named.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext())
                names.insert(matches.next().captured(1));
        }
    }
    // These two names prove that the scan found sources and that the expression matches. With an
    // empty set the loop below would pass without checking anything.
    ASSERT_TRUE(names.contains(QStringLiteral("ToolBar.bmp")));
    ASSERT_TRUE(names.contains(QStringLiteral("RegFieldView_NAME_Bg.bmp")));
    // qAsConst keeps the range loop from calling the non-const begin(), which could detach the
    // set.
    for (const QString &name : qAsConst(names)) {
        const QString path = kPrefix + name;
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        EXPECT_TRUE(IsBitmap24(path)) << path.toStdString();
    }
}

TEST(FormImages, TheNamedMissingBackgroundsStayMissing)
{
    // Without the registration no resource would exist and the checks below would pass for the
    // wrong reason.
    InitFormImageResources();
    for (const QString &name : kNeverPresent)
        EXPECT_FALSE(QFile::exists(kPrefix + name)) << name.toStdString();
}

}  // namespace
