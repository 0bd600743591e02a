/*
 * Loads a chip's template into the debug manager and gives tests two byte images of a register
 * group to compare, one from the model and one from the emulated board. Group() searches the
 * manager's current table, so Load() has to come first.
 */
#include "TemplateTable.h"

#include "BoardEmulator.h"
#include "TableFile.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"

#include <gtest/gtest.h>

namespace TemplateTable {

QString Path(const QString &chip)
{
    // For the chip "KV530" the path ends in /KV530/base.xml.
    return QStringLiteral(TB_TEST_TEMPLATES_DIR "/%1/base.xml").arg(chip);
}

bool Load(const QString &chip)
{
    const bool loaded = LoadTableFile(Path(chip));
    EXPECT_TRUE(loaded) << chip.toStdString() << ": " << TbxDebugManager::getInstance()->lastError.toStdString();
    return loaded;
}

TbxRegGroup *Group(const QString &page, const QString &structure)
{
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(page, structure);
    EXPECT_NE(group, nullptr) << page.toStdString() << " / " << structure.toStdString();
    return group;
}

QByteArray ModelImage(TbxRegGroup &group)
{
    // Sized up front because ToBuffer() fills memory it is given; a byte it does not write stays
    // zero.
    QByteArray image(int(group.GetByteSize()), '\0');
    group.ToBuffer(reinterpret_cast<unsigned char *>(image.data()), size_t(image.size()));
    return image;
}

QByteArray BoardImage(const BoardEmulator &board, const TbxRegGroup &group)
{
    return board.Register(1, group.GetWriteAddr(), int(group.GetByteSize()));
}

} // namespace TemplateTable
