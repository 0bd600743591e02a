/*
 * Stages what the depth tool reads from two process-wide singletons: the register table in
 * TbxDebugManager and the frame slots in TbxDepthMapManager. The chip loader writes a small table
 * to a file and loads it as the program would, while the frame helpers build byte patterns and
 * pass them through PutSlot. The DepthTest fixture empties both singletons before and after each
 * test, since their content would otherwise reach the next one. Tests fill them first and then let
 * the window read them.
 */
#include "DepthTestKit.h"

#include "FixtureTable.h"
#include "manager/TbxDepthMapManager.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/PathManager.h"

#include <QDir>
#include <QtEndian>

using TbxStereoDepth::TbxDepthMapManager;

namespace depthkit {

// The reset comes first, so nothing of an earlier chip remains and an empty name can return at
// once. The assertions leave only this function; the caller goes on with the failure recorded.
void LoadChip(const QString &folder, const QString &codeName, quint32 fb, int normBits, int invalid)
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    if (codeName.isEmpty())
        return;
    using M = FixtureTable::Member;
    FixtureTable table(codeName);
    // The structs are nested to give the item path depth_param.v1.fb that is queried below. Only
    // the outermost one has an address.
    table.Struct(QStringLiteral("V1_S"), QString(),
                 {M{QStringLiteral("fb"), QStringLiteral("OSAL_U32")}, M{QStringLiteral("fb_norm_bits"), QStringLiteral("OSAL_U8")}});
    table.Struct(QStringLiteral("DEPTH_S"), QString(), {M{QStringLiteral("v1"), QStringLiteral("V1_S")}});
    table.Struct(QStringLiteral("dpu_match_grp_attr"), QStringLiteral("0xC000"),
                 {M{QStringLiteral("depth_param"), QStringLiteral("DEPTH_S")}, M{QStringLiteral("invalid_disp"), QStringLiteral("OSAL_U16")}});
    table.Page({QStringLiteral("DPU"), QString(), {QStringLiteral("dpu_match_grp_attr")}, {}});
    const QString path = QDir(folder).filePath(QStringLiteral("dpu.xml"));
    ASSERT_TRUE(table.Write(path));
    ASSERT_TRUE(manager->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX));
    TbxRegGroup *group = manager->QueryGroup(QStringLiteral("DPU"), QStringLiteral("dpu_match_grp_attr"));
    ASSERT_NE(group, nullptr);
    const std::pair<const char *, double> values[] = {
        {"depth_param.v1.fb", double(fb)}, {"depth_param.v1.fb_norm_bits", double(normBits)}, {"invalid_disp", double(invalid)}};
    for (const auto &v : values) {
        TbxRegItem *item = group->QueryItem(QLatin1String(v.first));
        ASSERT_NE(item, nullptr) << v.first;
        item->SetValue(v.second, 0, false);
        // Reading the value back catches one the item does not keep as given. The exact comparison
        // works because a double holds every 32-bit integer exactly.
        ASSERT_EQ(item->GetValue(0), v.second) << v.first;
    }
}

TbxYUVData::YUVHead LumaHead(quint32 width, quint32 height)
{
    // The braces zero the fields not set here. The row length equals the width, one byte a sample,
    // so frames with other samples change it afterwards.
    TbxYUVData::YUVHead head{};
    head.width = width;
    head.height = height;
    head.lumaRowLength = width;
    head.chromaRowLength = width;
    head.pixelFormat = 4;
    return head;
}

// The head and the byte count are set independently and not compared, which lets tests store a
// frame shorter than its head declares.
void PutSlot(int slot, const TbxYUVData::YUVHead &head, const QByteArray &bytes)
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    manager->SetFrameHead(slot, head);
    manager->SetFrameData(slot, reinterpret_cast<const uchar *>(bytes.constData()), quint32(bytes.size()));
}

QByteArray SlotBytes(int slot)
{
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    const uchar *data = manager->GetFrameData(slot);
    // Returns a copy of the bytes, so later changes in the slot do not show in it; a slot without
    // data gives an empty array.
    return data ? QByteArray(reinterpret_cast<const char *>(data), int(manager->GetFrameSize(slot))) : QByteArray();
}

void ClearSlots()
{
    for (int slot = 0; slot < TbxDepthMapManager::SLOTS; ++slot)
        PutSlot(slot, TbxYUVData::YUVHead{}, QByteArray());
}

QByteArray Samples16(const std::vector<quint16> &samples)
{
    // Two bytes a sample, written as little-endian whatever the host's own order is.
    QByteArray bytes(int(2 * samples.size()), '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian<quint16>(samples[i], bytes.data() + 2 * i);
    return bytes;
}

QByteArray LumaBytes(int width, int height, int seed)
{
    QByteArray bytes(width * height, '\0');
    // The row number is added so that rows differ by more than the running index: at width 8 and
    // seed 0, byte 8 is 56 + 1 = 57. Consecutive seeds shift the pattern by 13, which keeps the
    // camera slots apart.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + seed * 13 + i / width) & 0xFF);
    return bytes;
}

void PutDataSetFrames(int beforeWidth, int beforeHeight, int width, int height, int seed)
{
    // Slots 0 and 1 take the size before correction, slots 2 and 3 the size after it.
    for (int slot = 0; slot < 4; ++slot) {
        const int w = slot < 2 ? beforeWidth : width;
        const int h = slot < 2 ? beforeHeight : height;
        PutSlot(slot, LumaHead(quint32(w), quint32(h)), LumaBytes(w, h, seed + slot));
    }
    std::vector<quint16> disparity(size_t(width) * size_t(height));
    std::vector<quint16> depth(disparity.size());
    for (size_t i = 0; i < disparity.size(); ++i) {
        // Whole disparities from 64 to 5760, so neither 0 nor the invalid code 65472 occurs by
        // accident. With seed 0, sample 89 is 5760 and sample 90 starts again at 64. The depths
        // stay between 500 and 4499.
        disparity[i] = quint16(64 * (1 + (i + size_t(seed)) % 90));
        depth[i] = quint16(500 + (i * 3 + size_t(seed)) % 4000);
    }
    TbxYUVData::YUVHead sampleHead = LumaHead(quint32(width), quint32(height));
    sampleHead.lumaRowLength = quint32(2 * width);
    PutSlot(4, sampleHead, Samples16(disparity));
    TbxYUVData::YUVHead confHead = LumaHead(quint32(width), quint32(height));
    // The division drops the half byte of an odd width: 1001 columns give rows of 500 bytes. Ten
    // such rows need 9 * 500 + 501 = 5001 bytes, and the 5005 allocated below cover them.
    confHead.lumaRowLength = quint32(width / 2);
    QByteArray confidence(width * height / 2, '\0');
    for (int i = 0; i < confidence.size(); ++i)
        confidence[i] = char((i + seed) & 0xFF);
    PutSlot(5, confHead, confidence);
    PutSlot(6, sampleHead, Samples16(depth));
}

} // namespace depthkit

// A failed assertion here skips the test body. The paths are set up before the temporary folder is
// asked for, and that folder must exist because the window saves its images there.
void DepthTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(PathManager::GetInstance()->InitPaths());
    ASSERT_TRUE(QDir().mkpath(PathManager::GetInstance()->GetTmpPath()));
    depthkit::ClearSlots();
    depthkit::LoadChip(dir.path(), QString());
}

// The singletons outlive the test, so its frames and its table are dropped here.
void DepthTest::TearDown()
{
    depthkit::ClearSlots();
    TbxDebugManager::getInstance()->Reset();
}
