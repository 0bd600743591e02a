/*
 * Loads a table into the process-wide debug manager; text is first written to a file and then
 * takes the same path as a table file.
 */
#include "TableFile.h"

#include "model/TbxDebugManager.h"

#include <QFile>

#include <gtest/gtest.h>

bool LoadTable(QTemporaryDir &dir, const std::string &text)
{
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(text.data(), qint64(text.size())) == qint64(text.size());
    // Closed before loading, so that buffered bytes have reached the file when the manager opens
    // it.
    file.close();
    EXPECT_TRUE(written) << path.toStdString();
    if (!written)
        return false;
    const bool loaded = LoadTableFile(path);
    EXPECT_TRUE(loaded) << TbxDebugManager::getInstance()->lastError.toStdString();
    return loaded;
}

bool LoadTableFile(const QString &path)
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    return manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX);
}
