#pragma once

#include "DialogAnswers.h"
#include "DialogScript.h"
#include "EmulatorLink.h"
#include "FixtureTable.h"
#include "TestWait.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "regview/TbxRWPanel.h"
#include "regview/TbxRWPanelHost.h"

#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxDialogSeam.h"

#include "OrbTool.h"
#include "OrbToolManager.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Every text that is no number, given to the page parameter key, refuses the page (bind tries
// it) with one message naming the parameter and the text.
inline void ExpectParameterTextsRefused(const QString &key, const QStringList &texts,
                                        const std::function<bool(const QString &text)> &bind)
{
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        DialogAnswers answers;
        EXPECT_FALSE(bind(text));
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(answers.Messages()[0].contains(QStringLiteral("The page parameter %1: \"%2\" is not a").arg(key, text)))
            << answers.Messages()[0].toStdString();
    }
}

// The program's images (the read/write panel's buttons).
inline void InitSpecialResources()
{
    Q_INIT_RESOURCE(tunebench);
}

namespace special_fixture {

using Params = std::vector<std::pair<QString, QString>>;
using M = FixtureTable::Member;

// Axes 0..16 by 0..1023 and 17-point curves with 4 halving levels.
const QString AXES = QStringLiteral("0,16,0,1023,4,4,X,Y,0,0,1");
const QString LOOK = QStringLiteral("17,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE");

// The 3DNR set members: six 17-value lines of one parameter set.
const QStringList NR_SETS = {"au16Sa", "au16Sb", "au16Sc", "au16Sd", "au16Se", "au16Sf"};

// The structures every view's page is made of: curve lines, palette tables, Bayer sharpen
// manual and ISO items, and the 3DNR data (manual set, sixteen ISO sets, level count, ISO values).
inline FixtureTable Structures(const QString &chip = QStringLiteral("KV530"), const QString &platform = QString())
{
    FixtureTable table(chip, platform);
    std::vector<M> lines;
    for (const char *name : {"au16A", "au16B", "au16C", "au16D", "au16E"})
        lines.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U16"), {17}, QStringLiteral("[0,1023]")});
    for (const char *name : {"au8Y", "au8U", "au8V"})
        lines.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U8"), {256}, QStringLiteral("[0,255]")});
    lines.push_back(M{QStringLiteral("au8Short"), QStringLiteral("OSAL_U8"), {255}, QStringLiteral("[0,255]")});
    // The DRC tone-mapping items: four bytes and the user curve's 201 values.
    for (const char *name : {"u8Asym", "u8Pole", "u8Stretch", "u8Compress"})
        lines.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,255]")});
    lines.push_back(M{QStringLiteral("au16Tone"), QStringLiteral("OSAL_U16"), {201}, QStringLiteral("[0,4095]")});
    lines.push_back(M{QStringLiteral("as16ToneNeg"), QStringLiteral("OSAL_S16"), {201}, QStringLiteral("[-1000,0]")});
    // The cubic tone curve's control points: x, y and slope of points 0 to 4.
    for (const char *kind : {"X", "Y", "S"}) {
        for (int p = 0; p < 5; ++p)
            lines.push_back(M{QStringLiteral("u16Cubic%1%2").arg(QLatin1String(kind)).arg(p), QStringLiteral("OSAL_U16"),
                              {}, QStringLiteral("[0,65535]")});
    }
    table.Struct(QStringLiteral("CURVES_S"), QStringLiteral("0x1000"), lines);

    std::vector<M> sharpen;
    for (const char *name : {"Luma", "EdgeC", "DetailC", "EdgeF", "DetailF"}) {
        sharpen.push_back(M{QStringLiteral("au16%1M").arg(QLatin1String(name)), QStringLiteral("OSAL_U16"), {17},
                            QStringLiteral("[0,1023]")});
        sharpen.push_back(M{QStringLiteral("au16%1A").arg(QLatin1String(name)), QStringLiteral("OSAL_U16"), {272},
                            QStringLiteral("[0,1023]")});
    }
    sharpen.push_back(M{QStringLiteral("au16Free"), QStringLiteral("OSAL_U16"), {17}});
    table.Struct(QStringLiteral("SHP_S"), QStringLiteral("0x2000"), sharpen);

    std::vector<M> set;
    for (const QString &name : NR_SETS)
        set.push_back(M{name, QStringLiteral("OSAL_U16"), {17}, QStringLiteral("[0,1023]")});
    table.Struct(QStringLiteral("NR_SET_S"), QString(), set);
    table.Struct(QStringLiteral("NR_DATA_S"), QStringLiteral("0x3000"),
                 {M{QStringLiteral("u32ParamNum"), QStringLiteral("OSAL_U32"), {}, QStringLiteral("[0,32]")},
                  M{QStringLiteral("au32Iso"), QStringLiteral("OSAL_U32"), {16}, QStringLiteral("[0,3276800]")},
                  M{QStringLiteral("stNrManual"), QStringLiteral("NR_SET_S")},
                  M{QStringLiteral("astNrIso"), QStringLiteral("NR_SET_S"), {16}}});
    return table;
}

// Parameters of the 3DNR data page.
inline Params NrDataParams()
{
    return {{"item_ParamNum", "u32ParamNum"}, {"item_ISO", "au32Iso"},   {"single_id0", "stNrManual"},
            {"multi_id0", "astNrIso"},        {"single_id1", "stNrManual"}, {"multi_id1", "astNrIso"}};
}

// Parameters of the DRC tone-mapping and user-defined views (axes 0..1, 201-point curves).
inline Params DrcToneParams()
{
    return {{"TM.Asymmetry", "u8Asym"},
            {"TM.SecondPole", "u8Pole"},
            {"TM.Stretch", "u8Stretch"},
            {"TM.Compress", "u8Compress"},
            {"coordinate_model0", "0,1,0,1,4,4,X,Y,2,2,0.01"},
            {"curve_model0", "201,0,4,1,GREEN,1,CIRCLE_SOLID,BLUE"},
            {"Curve_name0.0", "Tone Mapping"},
            {"Curve_name0.1", "Tone Mapping Log"},
            {"ToneMappingValue", "au16Tone"},
            {"coordinate_model2", "0,1,0,1,4,4,X,Y,2,2,0.01"},
            {"curve_model2", "201,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE"},
            {"Curve_name1.0", "User"},
            {"Curve_name1.1", "User Log"}};
}

// Parameters of the cubic tone views: the point patterns, models and titles under the keys of
// the DRC view (modelIndex 1, titles "Curve_name3") or of the HDR view (0, "Curve_name0").
inline Params CubicParams(int modelIndex, const QString &titleKey)
{
    return {{"PointX", "u16CubicX%d"},
            {"PointY", "u16CubicY%d"},
            {"PointSlope", "u16CubicS%d"},
            {QStringLiteral("coordinate_model%1").arg(modelIndex), "0,1,0,1,4,4,X,Y,2,2,0.01"},
            {QStringLiteral("curve_model%1").arg(modelIndex), "6279,0,4,1,GREEN,1,CIRCLE_SOLID,BLUE"},
            {titleKey + QStringLiteral(".0"), "Cubic"},
            {titleKey + QStringLiteral(".1"), "Cubic Log"}};
}

// A parameter list with key set to value (appended when absent; removed when value is null).
inline Params With(Params params, const QString &key, const QString &value)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it->first == key) {
            if (value.isNull())
                params.erase(it);
            else
                it->second = value;
            return params;
        }
    }
    if (!value.isNull())
        params.emplace_back(key, value);
    return params;
}

// The tuning tool's place for the views: the current tool with a read/write panel.
class HostTool : public OrbTool, public TbxRWPanelHost
{
public:
    bool Activate() override { return true; }
    void Deactivate() override {}
    TbxRWPanel *GetRWPanel() const override { return panel.get(); }
    TbxRegPage *GetCurrentPage() const override { return nullptr; }

    std::unique_ptr<TbxRWPanel> panel;
};

inline void Mouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPoint &p)
{
    QMouseEvent event(type, QPointF(p), widget->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace special_fixture

// Loads a fixture table written by the test; the tuning tool with its panel is current.
class SpecialTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        InitSpecialResources();
        ModifyRecorder::getInstance()->ReSet();
        recorderHost = std::make_unique<QWidget>();
        ModifyRecorder::getInstance()->Initialize(*recorderHost);
        tool.panel = std::make_unique<TbxRWPanel>();
        OrbToolManager::getInstance()->currentTool = &tool;
    }

    void TearDown() override
    {
        OrbToolManager::getInstance()->currentTool = nullptr;
        tool.panel.reset();
        TbxDialogSeam::SetResponder(TbxDialogSeam::Responder());
        ModifyRecorder::getInstance()->ReSet();
        TbxDebugManager::getInstance()->Reset();
    }

    void Load(const FixtureTable &table)
    {
        TbxDebugManager::getInstance()->Reset();
        const QString path = dir.filePath(QStringLiteral("special.xml"));
        ASSERT_TRUE(table.Write(path));
        ASSERT_TRUE(TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX))
            << TbxDebugManager::getInstance()->lastError.toStdString();
    }

    void SetAutoWrite(bool on)
    {
        if (tool.panel->IsAutoWrite() != on)
            tool.panel->findChild<QPushButton *>(QStringLiteral("btnAutoWrite"))->click();
        ASSERT_EQ(tool.panel->IsAutoWrite(), on);
    }

    static TbxRegPage *Page(const QString &id) { return TbxDebugManager::getInstance()->QueryPage(id); }

    static TbxRegItem *Item(const QString &page, const QString &name)
    {
        TbxRegPage *found = Page(page);
        return found ? found->QueryItem(name) : nullptr;
    }

    static void Fill(TbxRegItem *item, const std::vector<double> &values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            item->SetValue(values[i], int(i), false);
    }

    static std::vector<double> Values(const TbxRegItem *item)
    {
        std::vector<double> values;
        for (quint32 i = 0; item && i < item->GetElementCount(); ++i)
            values.push_back(item->GetValue(i));
        return values;
    }

    QByteArray ReadFile(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool WriteFile(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir dir;
    special_fixture::HostTool tool;
    std::unique_ptr<QWidget> recorderHost;
};

// A fixture of the views with the emulated board linked over TCP.
template <typename Base>
class EmulatedBoard : public Base
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        Base::SetUp();
        CommProxy::getInstance()->Reset();
        ASSERT_TRUE(link.OpenNetwork());
    }

    void TearDown() override
    {
        link.Close();
        CommProxy::getInstance()->Reset();
        Base::TearDown();
    }

    // Register writes the board received for the group at address.
    int Writes(quint32 address)
    {
        int writes = 0;
        for (const EmulatorPacket &packet : link.board.Packets())
            writes += packet.command == 11 && packet.address == address ? 1 : 0;
        return writes;
    }

    // Waits until the group at address was written at least once and the reads are done.
    bool WaitForWrite(quint32 address)
    {
        return WaitUntil([this, address]() {
            return Writes(address) >= 1 && Communicator::GetInstance()->IsReadFinished();
        });
    }

    EmulatorLink link;
};
