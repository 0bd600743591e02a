/*
 * Builds a small register table for the CCM view and gives tests a bound view, either on the model
 * alone or connected to an emulated board. The matrix data is kept as plain integers in 1/256, and
 * the helpers turn it into the words expected in the model or on the board. SetUp loads the table
 * and fills the CT entries, a test then calls Bind, and TearDown drops the view before the table.
 * The board fixture reads registers back as raw bytes, so its checks do not depend on what the
 * model believes was written.
 */
#pragma once

// The CCM view's fixture table (the colour-matrix, gamma, DRC, module-control and colour-space
// groups) and the fixtures that bind the view, with and without the emulated board.

#include "ParamViewFixture.h"
#include "TestLog.h"

#include "paramviews/TbxCcmView.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxRegGroup.h"
#include "toolkit/GammaUtils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <cmath>

namespace ccm_fixture {

using special_fixture::M;

// These addresses repeat the hex strings given to the groups in CcmTable. The two have to change
// together, or the board checks read the wrong registers.
constexpr quint32 CCM_ADDRESS = 0x5000;
constexpr quint32 GAMMA_ADDRESS = 0x5400;
constexpr quint32 DRC_ADDRESS = 0x5C00;
constexpr quint32 MODULE_ADDRESS = 0x6000;
constexpr quint32 CSC_ADDRESS = 0x6400;
// The switches of the module-control group; "bit_bypass_awb" is one the capture leaves alone.
const char *const MODULE_SWITCHES[] = {"bit_bypass_dehaze", "bit_bypass_ca",  "bit_bypass_sharpen", "bit_bypass_ldci",
                                       "bit_bypass_clut",   "bit_bypass_drc", "bit_bypass_awb"};
constexpr int BYPASSED_SWITCHES = 5;
constexpr int CT_COUNT = 3;

// Sign-magnitude 8.8 words of a matrix given in 1/256.
inline std::vector<double> Words(const std::vector<int> &values)
{
    // The sign is bit 15 and the rest is the magnitude, not two's complement: -30 becomes 0x801E
    // and 300 stays 0x012C. Magnitudes must fit in 15 bits. The words are doubles because the
    // model's items hold doubles.
    std::vector<double> words;
    for (int v : values)
        words.push_back(v < 0 ? double(0x8000 | -v) : double(v));
    return words;
}

// The matrices of the three CT entries (rows summing to 256).
const std::vector<int> CT_MATRICES[CT_COUNT] = {
    {300, -30, -14, -40, 330, -34, 10, -90, 336},
    {420, -120, -44, -70, 380, -54, 0, -150, 406},
    {256, 0, 0, 0, 256, 0, 0, 0, 256},
};

inline FixtureTable CcmTable()
{
    FixtureTable table(QStringLiteral("KV530"));
    table.Struct(QStringLiteral("ccm_manual_s"), QString(),
                 {M{QStringLiteral("ccm"), QStringLiteral("OSAL_U16"), {9}, QStringLiteral("[0,65535]")}});
    table.Struct(QStringLiteral("ccm_tab_s"), QString(),
                 {M{QStringLiteral("color_temp"), QStringLiteral("OSAL_U16"), {}, QStringLiteral("[0,20000]")},
                  M{QStringLiteral("ccm"), QStringLiteral("OSAL_U16"), {9}, QStringLiteral("[0,65535]")}});
    // The count may go up to 16 while the array has seven entries, which lets a test set a count
    // larger than the table can hold.
    table.Struct(QStringLiteral("ccm_auto_s"), QString(),
                 {M{QStringLiteral("ccm_tab_num"), QStringLiteral("OSAL_U16"), {}, QStringLiteral("[0,16]")},
                  M{QStringLiteral("ccm_tab"), QStringLiteral("ccm_tab_s"), {7}}});
    table.Struct(QStringLiteral("isp_color_matrix_attr"), QStringLiteral("0x5000"),
                 {M{QStringLiteral("op_type"), QStringLiteral("OSAL_U16"), {}, QStringLiteral("[0,1]")},
                  M{QStringLiteral("manual_attr"), QStringLiteral("ccm_manual_s")},
                  M{QStringLiteral("auto_attr"), QStringLiteral("ccm_auto_s")}});
    table.Struct(QStringLiteral("isp_gamma_attr"), QStringLiteral("0x5400"),
                 {M{QStringLiteral("table"), QStringLiteral("OSAL_U16"), {1025}, QStringLiteral("[0,4095]")},
                  M{QStringLiteral("enable"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")}});
    table.Struct(QStringLiteral("isp_drc_common_attr"), QStringLiteral("0x5C00"),
                 {M{QStringLiteral("global_color_ctrl"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,255]")}});
    std::vector<M> switches;
    for (const char *name : MODULE_SWITCHES)
        switches.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")});
    table.Struct(QStringLiteral("isp_module_ctrl"), QStringLiteral("0x6000"), switches);
    table.Struct(QStringLiteral("isp_csc_attr"), QStringLiteral("0x6400"),
                 {M{QStringLiteral("csc_magtrx"), QStringLiteral("OSAL_S32"), {15}}});
    table.Page({QStringLiteral("CCM"), QStringLiteral("CCM"), {QStringLiteral("isp_color_matrix_attr")}, {}});
    table.Page({QStringLiteral("Top"), QString(), {QStringLiteral("isp_module_ctrl")}, {}});
    table.Page({QStringLiteral("CSC"), QString(), {QStringLiteral("isp_csc_attr")}, {}});
    table.Page({QStringLiteral("Gamma"), QString(), {QStringLiteral("isp_gamma_attr")}, {}});
    table.Page({QStringLiteral("DRC"), QString(), {QStringLiteral("isp_drc_common_attr")}, {}});
    return table;
}

// Decodes a sign-magnitude word.
inline int Signed(quint16 word)
{
    // The inverse of Words: 0x801E gives -30, and 0x8000, a negative zero, gives 0.
    return word & 0x8000 ? -int(word & 0x7FFF) : int(word);
}

// The nine words of a block at a byte offset.
inline std::vector<quint16> WordsAt(const QByteArray &block, quint32 offset)
{
    // Words are little-endian, so the bytes 1E 80 read as 0x801E. The quint8 casts matter: where
    // char is signed, a byte of 0x80 or more would otherwise spread its sign over the upper bits.
    // The block must reach at least 18 bytes past the offset.
    std::vector<quint16> words;
    for (quint32 i = 0; i < 9; ++i)
        words.push_back(quint16(quint8(block[int(offset + 2 * i)]) | quint8(block[int(offset + 2 * i + 1)]) << 8));
    return words;
}

// The words the view should write for a CT matrix with hue correction a and saturation gain b. It
// uses the view's own correction and conversion, so a match proves the path to the board; the
// arithmetic has its own test, CcmHsCorrection.
inline std::vector<quint16> Expected(const std::vector<int> &ct, double a, double b)
{
    TbxCcmView::Matrix c{};
    for (int i = 0; i < 9; ++i)
        c[i] = ct[i] / 256.0;
    const TbxCcmView::Matrix m = TbxCcmView::CalcHsCorrectedCcm(c, a, b);
    qint16 out[9] = {};
    TUNEBENCH::DoubleToU16(m.data(), out, 3);
    // Going from qint16 to quint16 keeps the bit pattern, so the sign bit arrives unchanged.
    return std::vector<quint16>(out, out + 9);
}

// Holds the loaded table and, after Bind, the view. Tests that need a different starting model can
// change items before they call Bind.
class CcmViewBase : public SpecialTable
{
protected:
    void SetUp() override
    {
        SpecialTable::SetUp();
        Load(CcmTable());
        // The entries get 2800, 4300 and 5800 as colour temperatures, each with its own matrix, so
        // a mixed-up index shows.
        for (int i = 0; i < CT_COUNT; ++i) {
            Item(QStringLiteral("CCM"), QStringLiteral("auto_attr.ccm_tab[%1].color_temp").arg(i))
                ->SetValue(2800 + 1500 * i, 0, false);
            Fill(Item(QStringLiteral("CCM"), QStringLiteral("auto_attr.ccm_tab[%1].ccm").arg(i)), Words(CT_MATRICES[i]));
        }
        Item(QStringLiteral("CCM"), QStringLiteral("auto_attr.ccm_tab_num"))->SetValue(CT_COUNT, 0, false);
        // Lines logged while loading are dropped, so a test sees those of its own steps.
        DrainLog();
    }

    void TearDown() override
    {
        // The view is bound to the page's items, so it has to go before the base class takes the
        // table down.
        view.reset();
        SpecialTable::TearDown();
    }

    // The page is set first, because the tab and the connections build on it. A failed ASSERT
    // returns from this helper and not from the calling test.
    void Bind()
    {
        view = std::make_unique<TbxCcmView>();
        ASSERT_TRUE(view->SetRegPage(Page(QStringLiteral("CCM"))));
        view->SetTabIndex(0);
        view->InitConnections();
    }

    // Finds a widget by object name and type. The result is null when either does not match, and
    // callers use it unchecked, so renaming a widget in the view means renaming it here.
    template <typename W>
    W *Child(const char *name) const
    {
        return view->findChild<W *>(QLatin1String(name));
    }

    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // sent by hand to act as one.
    void ChooseCt(int index)
    {
        QComboBox *list = Child<QComboBox>("cbCCMColorTemp");
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    static TbxRegItem *CcmItem(const QString &name) { return Item(QStringLiteral("CCM"), name); }

    std::unique_ptr<TbxCcmView> view;
};

// The same view and table with an emulated board on the link. Its helpers return what the board's
// registers hold.
class CcmViewBoard : public EmulatedBoard<CcmViewBase>
{
protected:
    // Reads the whole group from its start, so the byte offsets of the items index straight into
    // the result.
    QByteArray Block() const
    {
        TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("CCM"),
                                                                        QStringLiteral("isp_color_matrix_attr"));
        return link.board.Register(1, CCM_ADDRESS, int(group->GetByteSize()));
    }

    quint32 Offset(const QString &item) const { return CcmItem(item)->GetByteOffset(); }

    std::vector<quint16> BoardMatrix(const QString &item) const { return WordsAt(Block(), Offset(item)); }

    // Reads 1 while the manual matrix is in force and 0 once the automatic table is back.
    int BoardOpType() const
    {
        const QByteArray block = Block();
        const quint32 at = Offset(QStringLiteral("op_type"));
        return quint8(block[int(at)]) | quint8(block[int(at + 1)]) << 8;
    }

    // Until no manual write is in flight and the board holds the matrix.
    bool WaitForManual(const std::vector<quint16> &expected)
    {
        // Both conditions are needed. An idle view alone does not say which matrix arrived last,
        // and a matching matrix may be on the board before the view has dealt with the reply and
        // logged the result.
        return WaitUntil([&]() {
            return !view->IsWriting() && BoardMatrix(QStringLiteral("manual_attr.ccm")) == expected;
        });
    }
};

// The same encoding as Words, in the type BoardMatrix returns, so the two can be compared
// directly.
inline std::vector<quint16> U16(const std::vector<int> &values)
{
    std::vector<quint16> words;
    for (double w : Words(values))
        words.push_back(quint16(w));
    return words;
}


} // namespace ccm_fixture
