/*
 * Declares a small register table, loads it into the model, copies the model's bytes to the
 * emulated board and binds a CLUT view to the page, so that view, model and board start from known
 * values. A test calls LoadBoard, then Bind, then works the widgets by name and compares the
 * board's CLUT with the model's item. The dialog answers, the frame source and the view are
 * members that the helpers and tests share.
 */
#pragma once

// The CLUT view's fixture table (the CLUT, gamma, module-control and colour-space groups) and
// the fixtures that bind the view on the emulated board, with frames to capture.

#include "CcmCaptureFixture.h"
#include "ClutTextDecoder.h"

#include "paramviews/TbxCLutHsvView.h"
#include "paramviews/TbxClutView.h"

#include "widgets/TbxDoubleSpinBox.h"
#include "widgets/TbxSpinBox.h"

#include <QLabel>

#include <optional>
#include <string>

namespace clut_fixture {

using special_fixture::M;
using special_fixture::Params;

constexpr quint32 CLUT_ADDRESS = 0x7000;
constexpr quint32 GAMMA_ADDRESS = ccm_fixture::GAMMA_ADDRESS;
constexpr quint32 MODULE_ADDRESS = ccm_fixture::MODULE_ADDRESS;
constexpr quint32 CSC_ADDRESS = ccm_fixture::CSC_ADDRESS;
constexpr int PACKED_WORDS = 5508;

inline Params ClutParams(const QString &version = QStringLiteral("17v2"))
{
    return {{"Gamma", "isp_gamma_attr.table"}, {"Result", "isp_clut_attr.lut"}, {"AlgPrint", version}};
}

// words: the CLUT item's element count.
inline FixtureTable ClutTable(const Params &params, quint32 words = PACKED_WORDS)
{
    FixtureTable table(QStringLiteral("KV530"));
    // The address texts have to agree with the constants above, because LoadBoard writes the board
    // through those. The CLUT has the highest address, and its 5508 words of 4 bytes take 0x5610
    // bytes, up to 0xC610.
    table.Struct(QStringLiteral("isp_clut_attr"), QStringLiteral("0x7000"),
                 {M{QStringLiteral("lut"), QStringLiteral("OSAL_U32"), {words}}});
    table.Struct(QStringLiteral("isp_gamma_attr"), QStringLiteral("0x5400"),
                 {M{QStringLiteral("table"), QStringLiteral("OSAL_U16"), {1025}, QStringLiteral("[0,4095]")},
                  M{QStringLiteral("enable"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")}});
    std::vector<M> switches;
    for (const char *name : ccm_fixture::MODULE_SWITCHES)
        switches.push_back(M{QLatin1String(name), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")});
    table.Struct(QStringLiteral("isp_module_ctrl"), QStringLiteral("0x6000"), switches);
    table.Struct(QStringLiteral("isp_csc_attr"), QStringLiteral("0x6400"),
                 {M{QStringLiteral("csc_magtrx"), QStringLiteral("OSAL_S32"), {15}}});
    table.Page({QStringLiteral("CLUT"), QStringLiteral("CLUT"), {QStringLiteral("isp_clut_attr")}, params});
    table.Page({QStringLiteral("Top"), QString(), {QStringLiteral("isp_module_ctrl")}, {}});
    table.Page({QStringLiteral("CSC"), QString(), {QStringLiteral("isp_csc_attr")}, {}});
    table.Page({QStringLiteral("Gamma"), QString(), {QStringLiteral("isp_gamma_attr")}, {}});
    return table;
}

class ClutViewBoard : public EmulatedBoard<SpecialTable>
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        EmulatedBoard<SpecialTable>::SetUp();
        // No box of the view may wait for a click.
        FreshAnswers();
    }

    // Answers to the dialogs from here on, with an empty record.
    DialogAnswers &FreshAnswers()
    {
        // This ends the life of the object that earlier calls returned, so a reference from an
        // earlier call must not be used any more.
        dialogs.reset();
        dialogs.emplace();
        return *dialogs;
    }

    void TearDown() override
    {
        // The view is destroyed before the base class takes down what it was bound to.
        view.reset();
        EmulatedBoard<SpecialTable>::TearDown();
    }

    // Loads the table with the board's registers as the model holds them and the sRGB gamma.
    void LoadBoard(const Params &params = ClutParams(), quint32 words = PACKED_WORDS)
    {
        // The table is loaded first because the group lookups below need it. Values are set in the
        // model before PutGroup copies them, otherwise the board would hold the old ones. Of the
        // module switches only the one at index 5 is on, and their bytes are kept so that a test
        // can tell when a capture has put them back.
        Load(ClutTable(params, words));
        link.board.SetHandler(EmulatorYuvCapture::COMMAND, yuv);
        EmulatorNv21Painter grey(ccm_fixture::FRAME_WIDTH, ccm_fixture::FRAME_HEIGHT, ccm_fixture::BT601);
        grey.Fill(ccm_fixture::GREY);
        yuv->SetFrames({grey.Frame()});
        link.board.SetRegister(1, CSC_ADDRESS, EmulatorNv21Painter::CscBytes(ccm_fixture::BT601));
        for (size_t i = 0; i < std::size(ccm_fixture::MODULE_SWITCHES); ++i)
            Modules()->QueryItem(QLatin1String(ccm_fixture::MODULE_SWITCHES[i]))->SetValue(i == 5 ? 1 : 0, 0, false);
        switches = PutGroup(Modules(), MODULE_ADDRESS);
        Fill(Group(QStringLiteral("isp_gamma_attr"))->QueryItem(QStringLiteral("table")), ccm_fixture::SrgbGamma());
        PutGroup(Group(QStringLiteral("isp_gamma_attr")), GAMMA_ADDRESS);
        PutGroup(Group(QStringLiteral("isp_clut_attr")), CLUT_ADDRESS);
    }

    // Needs LoadBoard first, since the page comes from the loaded table. map is borrowed from the
    // view and is good only as long as the view lives.
    void Bind()
    {
        view = std::make_unique<TbxClutView>();
        ASSERT_TRUE(view->SetRegPage(Page(QStringLiteral("CLUT"))));
        view->SetTabIndex(0);
        view->InitConnections();
        map = view->GetHsvMap();
    }

    static TbxRegGroup *Group(const QString &id) { return TbxDebugManager::getInstance()->QueryGroup(id); }
    static TbxRegGroup *Modules() { return Group(QStringLiteral("isp_module_ctrl")); }
    static TbxRegItem *ClutItem() { return Group(QStringLiteral("isp_clut_attr"))->QueryItem(QStringLiteral("lut")); }

    QByteArray PutGroup(TbxRegGroup *group, quint32 address)
    {
        QByteArray bytes(int(group->GetByteSize()), '\0');
        group->ToBuffer(reinterpret_cast<uchar *>(bytes.data()), size_t(bytes.size()));
        link.board.SetRegister(1, address, bytes);
        return bytes;
    }

    // The CLUT words the board holds.
    std::vector<quint32> BoardClut() const
    {
        // Words are put together with the lowest byte first: 01 02 00 00 gives 0x0201, or 513. The
        // quint8 casts keep a byte such as 0xFF from being sign-extended where char is signed.
        const int count = int(ClutItem()->GetElementCount());
        const QByteArray bytes = link.board.Register(1, CLUT_ADDRESS, 4 * count);
        std::vector<quint32> words;
        for (int i = 0; i + 3 < bytes.size(); i += 4)
            words.push_back(quint32(quint8(bytes[i])) | quint32(quint8(bytes[i + 1])) << 8
                            | quint32(quint8(bytes[i + 2])) << 16 | quint32(quint8(bytes[i + 3])) << 24);
        return words;
    }

    std::vector<quint32> ItemWords() const
    {
        std::vector<quint32> words;
        // A double holds every 32-bit whole number exactly, so these words can be compared with
        // BoardClut for equality.
        for (double v : Values(ClutItem()))
            words.push_back(quint32(v));
        return words;
    }

    // Presses button, which writes the CLUT without a message; true once the board holds the item.
    bool ApplyToBoard(const char *button)
    {
        // A new record makes the message check cover this press alone. The write is awaited first,
        // then the contents are polled until they match. Without a write the result is false and
        // nothing is compared.
        DialogAnswers &answers = FreshAnswers();
        Press(button);
        EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join('|').toStdString();
        return WaitForWrite(CLUT_ADDRESS) && WaitUntil([&]() { return BoardClut() == ItemWords(); });
    }

    // The lattices of the first 5508 words.
    static tbtest::DecodedClut Lattice(const std::vector<quint32> &words)
    {
        tbtest::DecodedClut decoded;
        std::string error;
        // An item declared with more words, say 6000, is cut to the first 5508. A shorter one is
        // passed whole, and a decoding error fails the test with its text.
        const size_t count = std::min<size_t>(words.size(), PACKED_WORDS);
        EXPECT_TRUE(tbtest::DecodeClut17v2Words(std::vector<uint32_t>(words.begin(), words.begin() + count), &decoded,
                                                &error))
            << error;
        return decoded;
    }

    template <typename W>
    W *Child(const char *name) const
    {
        // findChild gives null unless both name and class fit, and Press and Type use the result
        // at once.
        return view->findChild<W *>(QLatin1String(name));
    }

    // Emits the signal itself instead of clicking, so the button's enabled state plays no part.
    void Press(const char *button) { emit Child<QPushButton>(button)->released(); }

    // Types value into a spin box and ends the editing.
    template <typename Box, typename Value>
    void Type(const char *name, Value value)
    {
        Box *box = Child<Box>(name);
        box->setValue(value);
        emit box->editingFinished();
    }

    std::string Tmp(const QString &name) const { return dir.filePath(name).toStdString(); }

    // Shared with the board as its capture handler, so frames set here later reach the next
    // capture.
    std::shared_ptr<EmulatorYuvCapture> yuv = std::make_shared<EmulatorYuvCapture>();
    std::optional<DialogAnswers> dialogs;
    std::unique_ptr<TbxClutView> view;
    TbxCLutHsvView *map = nullptr;
    QByteArray switches;
};

} // namespace clut_fixture
