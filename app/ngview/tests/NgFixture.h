/*
 * Gives the tests a loaded table, a current tool and small file helpers. SetUp loads the fixture
 * table into the shared debug manager and makes the test tool current; LoadLayout then builds a
 * layout on a page, and the item helpers write values straight into the table that the layout's
 * models work on. The recorder, the tool manager and the debug manager are singletons, so TearDown
 * has to undo what SetUp placed there before the next test runs. Auto() and Manual() dereference
 * the layout and need a LoadLayout call first.
 */
#pragma once

#include "ngview/TbxNgLayoutHost.h"
#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegUIModelPageNG.h"
#include "regview/TbxRWPanel.h"
#include "regview/TbxRWPanelHost.h"

#include "DialogAnswers.h"

#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include "OrbTool.h"
#include "OrbToolManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The fixture table, its layouts and the golden files (tests/data).
inline QString NgDataPath(const QString &name = QString())
{
    return QDir(QStringLiteral(NG_TEST_DATA_DIR)).filePath(name);
}

inline QByteArray NgReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so callers have to
    // compare with real content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool NgWriteFile(const QString &path, const QByteArray &bytes)
{
    // QFile does not create folders, so a path such as 3DNR/ng_layout.xml in a new temporary
    // folder needs this first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline std::vector<double> NgValues(const TbxRegItem *item)
{
    std::vector<double> values;
    // A null item gives an empty list, so a comparison with expected values fails instead of
    // crashing.
    for (quint32 i = 0; item && i < item->GetElementCount(); ++i)
        values.push_back(item->GetValue(i));
    return values;
}

// The program's images (the read/write panel's buttons).
inline void NgInitResources()
{
    // The macro must expand outside any namespace, so this helper has to stay a global function.
    Q_INIT_RESOURCE(tunebench);
}

// The tool the views ask for the read/write panel (auto-write) and the template folder.
class NgTestTool : public OrbTool, public TbxRWPanelHost, public TbxNgLayoutHost
{
public:
    bool Activate() override { return true; }
    void Deactivate() override {}
    TbxRWPanel *GetRWPanel() const override { return panel.get(); }
    TbxRegPage *GetCurrentPage() const override { return nullptr; }
    QString GetTemplateFolder() const override { return folder; }

    // Auto-write is on while the tool has a panel (a new panel starts with it on).
    void SetAutoWrite(bool on)
    {
        // Switching on twice keeps the existing panel and its state; switching off destroys it,
        // and GetRWPanel then returns null.
        if (on && !panel) {
            NgInitResources();
            panel = std::make_unique<TbxRWPanel>();
        }
        if (!on)
            panel.reset();
    }

    std::unique_ptr<TbxRWPanel> panel;
    QString folder = NgDataPath();
};

// The fixture table loaded, the test tool current, undo history and dialog answers reset.
class NgTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModifyRecorder::getInstance()->ReSet();
        ModifyRecorder::getInstance()->Initialize(recorderHost);
        // The manager gets a plain pointer to a member of this fixture, so TearDown must clear it
        // before the fixture is destroyed.
        OrbToolManager::getInstance()->currentTool = &tool;
        // A fatal failure here skips the test body but still runs TearDown, which therefore has to
        // cope with a null page and layout.
        ASSERT_TRUE(manager->LoadFromFile(NgDataPath(QStringLiteral("ng_table.xml")), 5, TbxComm::XML_TYPE_TBX))
            << manager->lastError.toStdString();
        page = manager->QueryPage(QStringLiteral("P"));
        ASSERT_NE(page, nullptr);
    }

    void TearDown() override
    {
        TbxDialogSeam::SetResponder(TbxDialogSeam::Responder());
        // The layout goes before manager->Reset(), because it was built on a page of that manager.
        layout.reset();
        OrbToolManager::getInstance()->currentTool = nullptr;
        ModifyRecorder::getInstance()->ReSet();
        manager->Reset();
    }

    // Loads the page's layout; false with the layout's text on failure.
    bool LoadLayout(TbxRegPage *onPage = nullptr)
    {
        // Replaces an earlier layout, so model pointers taken from it become invalid. A layout
        // that failed to load is kept, so its errorText can still be read.
        layout = std::make_unique<TbxRegPageLayoutNG>(onPage ? onPage : page);
        return layout->LoadLayout();
    }

    TbxRegItem *Item(const QString &group, const QString &name) const
    {
        TbxRegGroup *found = page->GetGroup(group);
        return found ? found->QueryItem(name) : nullptr;
    }

    TbxRegUIModelPageNG *Auto() const { return layout->GetModel(0); }
    TbxRegUIModelPageNG *Manual() const { return layout->GetModel(1); }

    // Data set n of the auto model: threshold, u8X, u8Y and au8Z.
    void SetDataSet(int n, double iso, double x, double y, std::vector<double> z)
    {
        // The data set number is an element index in au32ISO but part of the item name elsewhere:
        // n = 2 writes element 2 of au32ISO and element 0 of astP[2].stA.u8X. An empty z leaves
        // au8Z as it was.
        Item(QStringLiteral("G"), QStringLiteral("au32ISO"))->SetValue(iso, n, false);
        const QString path = QStringLiteral("astP[%1].").arg(n);
        Item(QStringLiteral("G"), path + QStringLiteral("stA.u8X"))->SetValue(x, 0, false);
        Item(QStringLiteral("G"), path + QStringLiteral("stA.u8Y"))->SetValue(y, 0, false);
        for (int i = 0; i < int(z.size()); ++i)
            Item(QStringLiteral("G"), path + QStringLiteral("stB.au8Z"))->SetValue(z[size_t(i)], i, false);
    }

    void SetCount(double count)
    {
        Item(QStringLiteral("G"), QStringLiteral("u32ParamNum"))->SetValue(count, 0, false);
    }

    // u8X of every data set below count.
    std::vector<double> XValues(int count) const
    {
        std::vector<double> values;
        for (int n = 0; n < count; ++n)
            values.push_back(Item(QStringLiteral("G"), QStringLiteral("astP[%1].stA.u8X").arg(n))->GetValue(0));
        return values;
    }

    std::vector<double> Isos(int count) const
    {
        std::vector<double> values;
        for (int n = 0; n < count; ++n)
            values.push_back(Item(QStringLiteral("G"), QStringLiteral("au32ISO"))->GetValue(quint32(n)));
        return values;
    }

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    NgTestTool tool;
    QWidget recorderHost;
    TbxRegPage *page = nullptr;
    std::unique_ptr<TbxRegPageLayoutNG> layout;
    QTemporaryDir dir;
};
