/*
 * Gives curve tests a small register table and a fixture that loads it. SetUp writes the table to
 * an XML file in a temporary folder and loads it into the shared TbxDebugManager; tests then fetch
 * items by structure and member, fill them and read them back. The manager, the undo recorder and
 * the dialog responder outlive a test, so TearDown resets them.
 */
#pragma once

#include "DialogAnswers.h"
#include "FixtureTable.h"

#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Texts in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The curve fixture table: two 9-value lines, a 17-value line and items of every text layout.
inline FixtureTable CurveFixtureTable()
{
    using M = FixtureTable::Member;
    FixtureTable table;
    // Three members of equal length and range, for tests that need several matching lines.
    table.Struct(QStringLiteral("LINES_S"), QStringLiteral("0x1000"),
                 {M{QStringLiteral("au16Y0"), QStringLiteral("OSAL_U16"), {9}, QStringLiteral("[0,1023]")},
                  M{QStringLiteral("au16Y1"), QStringLiteral("OSAL_U16"), {9}, QStringLiteral("[0,1023]")},
                  M{QStringLiteral("au16Y2"), QStringLiteral("OSAL_U16"), {9}, QStringLiteral("[0,1023]")}});
    table.Struct(QStringLiteral("LONG_S"), QStringLiteral("0x1100"),
                 {M{QStringLiteral("au16Long"), QStringLiteral("OSAL_U16"), {17}, QStringLiteral("[0,4095]")}});
    // The lengths lie on both sides of the text layout limits: 4 and 16 values fit one line, 20
    // need rows of 16 and 1024 need rows of 32.
    table.Struct(QStringLiteral("TEXT_S"), QStringLiteral("0x1200"),
                 {M{QStringLiteral("as8Four"), QStringLiteral("OSAL_S8"), {4}},
                  M{QStringLiteral("as16Four"), QStringLiteral("OSAL_S16"), {4}},
                  M{QStringLiteral("as16Twenty"), QStringLiteral("OSAL_S16"), {20}},
                  M{QStringLiteral("au16Sixteen"), QStringLiteral("OSAL_U16"), {16}, QStringLiteral("[0,4095]")},
                  M{QStringLiteral("au16Many"), QStringLiteral("OSAL_U16"), {1024}, QStringLiteral("[0,4095]")},
                  M{QStringLiteral("au8Three"), QStringLiteral("OSAL_U8"), {3}},
                  M{QStringLiteral("au8Five"), QStringLiteral("OSAL_U8"), {5}}});
    // Item looks up this page by name, and a structure has to be listed here to belong to it.
    table.Page({QStringLiteral("Curves"), QString(),
                {QStringLiteral("LINES_S"), QStringLiteral("LONG_S"), QStringLiteral("TEXT_S")}, {}});
    return table;
}

// The fixture table loaded from a temporary folder; undo history reset.
class CurvesTable : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so tests may rely on a loaded
    // table.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ModifyRecorder::getInstance()->ReSet();
        const QString path = dir.filePath(QStringLiteral("curves.xml"));
        ASSERT_TRUE(CurveFixtureTable().Write(path));
        ASSERT_TRUE(TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX))
            << TbxDebugManager::getInstance()->lastError.toStdString();
    }

    void TearDown() override
    {
        // An empty responder keeps dialogs opened by a later test from being answered by this one.
        TbxDialogSeam::SetResponder(TbxDialogSeam::Responder());
        ModifyRecorder::getInstance()->ReSet();
        TbxDebugManager::getInstance()->Reset();
    }

    // An item of the fixture page by structure and member, e.g. ("TEXT_S", "as8Four").
    static TbxRegItem *Item(const QString &group, const QString &member)
    {
        return TbxDebugManager::getInstance()->QueryItem(QStringLiteral("Curves"), group, member);
    }

    // Writes from element 0 on; elements past the end of the list keep their values. The item must
    // not be null.
    static void Fill(TbxRegItem *item, const std::vector<double> &values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            item->SetValue(values[i], int(i), false);
    }

    // A null item gives an empty list instead of a crash.
    static std::vector<double> Values(const TbxRegItem *item)
    {
        std::vector<double> values;
        for (quint32 i = 0; item && i < item->GetElementCount(); ++i)
            values.push_back(item->GetValue(i));
        return values;
    }

    // A file that cannot be opened reads as empty, so compare with known contents to prove that it
    // exists.
    static QByteArray ReadFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Created for each test and deleted with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};
