/*
 * Turns calibration results into the lens attribute of the connected chip and writes it to the
 * board. Convert derives the chip type from the device's code name and runs the calibration
 * library. Apply then checks the link, finds the register group, lays out the bytes and queues the
 * write on the caller's request.
 */
#include "common/DisLensAttribute.h"

#include "common/DisBoardWrite.h"
#include "common/DisPlatformNames.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"

#include <algorithm>
#include <cstring>

namespace DisLensAttribute {

// The match is exact and case-sensitive. The type is also the chip's index in the ability table of
// SizesTaken.
int ChipTypeOf(const QString &codeName)
{
    static const struct {
        const char *name;
        int type;
    } kChips[] = {{"KV520", 0}, {"CHIP2", 0}, {"CHIP6", 1}, {"KV510", 1}, {"CHIP9A", 1},
                  {"CHIP3", 2}, {"CHIP4", 2}, {"CHIP5", 2}, {"KV530", 2}, {"CHIP14", 2}};
    for (const auto &chip : kChips) {
        if (codeName == QLatin1String(chip.name))
            return chip.type;
    }
    return kNoChipType;
}

int ChipTypeOfBoard()
{
    return ChipTypeOf(TbxDebugManager::getInstance()->GetDeviceCodeName());
}

bool IsRatioFixedOnBoard()
{
    const QString codeName = TbxDebugManager::getInstance()->GetDeviceCodeName();
    return codeName == QLatin1String("KV530") || codeName == QLatin1String("CHIP14");
}

bool CanApplyOnBoard()
{
    return TbxDebugManager::getInstance()->IsSupport(static_cast<TbxComm::TbxSupportUiTypeE>(20));
}

TbxRegGroup *FindGroup(const QString &parameter, int platform)
{
    TbxDebugManager *table = TbxDebugManager::getInstance();
    // Once the named page exists it alone decides; the platform's ids are not tried, even if the
    // page lacks the parameter.
    if (TbxRegPage *page = table->QueryPage(QStringLiteral("DIS Calibration")))
        return table->QueryGroup(page->QueryParameter(parameter));
    return table->QueryGroup(DisPlatformNames::PageId(platform), DisPlatformNames::GroupId(platform));
}

QByteArray BoardImage(quint32 enable, size_t flagBytes, const camera_calib_dis_param &dis, int platform,
                      int layoutSize)
{
    QByteArray image(layoutSize, '\0');
    char *at = image.data();
    // Only platform 0 has the enable flag in front. With flagBytes 8, the four bytes of enable are
    // followed by four zeros and dis starts at offset 8. layoutSize must cover the flag and dis
    // together.
    if (DisPlatformNames::Index(platform) == 0) {
        std::memcpy(at, &enable, std::min(flagBytes, sizeof(enable)));
        at += flagBytes;
    }
    std::memcpy(at, &dis, sizeof(dis));
    return image;
}

bool Convert(const camera_calib_intrinsic_param &intrinsics, float ratio, camera_calib_dis_param &dis,
             int &chipType, QString &message)
{
    const int type = ChipTypeOfBoard();
    // An unknown chip returns false with message and chipType untouched, unlike a refused
    // conversion, which sets both.
    if (type == kNoChipType)
        return false;
    chipType = type;
    const int result = camera_calib_convert_dis_para(type, &intrinsics, ratio, &dis);
    if (result == 0)
        return true;
    message = MessageOf(dis.message, sizeof(dis.message));
    // The library's first line with the sizes in the chip's words in place of its field lines.
    if (result == kImageSizeRefused)
        message = message.section(QLatin1Char('\n'), 0, 0).trimmed() + SizesTaken(type, intrinsics);
    return false;
}

// The text starts with a colon because Convert appends it to the library's first line. It is empty
// when the type is out of range or the library reports an error, and that line then stands alone.
QString SizesTaken(int chipType, const camera_calib_intrinsic_param &intrinsics)
{
    camera_calib_ability table[CAMERA_CALIB_SOC_COUNT];
    if (chipType < 0 || chipType >= CAMERA_CALIB_SOC_COUNT
        || isp_calib_camera_dis_set_check_range(chipType, &intrinsics, table) != 0)
        return QString();
    const camera_calib_ability &taken = table[chipType];
    return QStringLiteral(": the image is %1 x %2; the chip takes %3 x %4 to %5 x %6.")
        .arg(intrinsics.image_width)
        .arg(intrinsics.image_height)
        .arg(taken.min_width)
        .arg(taken.min_height)
        .arg(taken.max_width)
        .arg(taken.max_height);
}

bool CheckLink(QString &message)
{
    if (CommProxy::getInstance()->IsCommReady())
        return true;
    message = QStringLiteral("Communication is not ready.");
    return false;
}

bool WriteImage(TbxRegGroup &group, QByteArray image, CommRequest *request)
{
    if (group.IsRegGroup())
        return false;
    const int groupSize = int(group.GetByteSize());
    // A short image is filled with zeros up to the group's size: 92 bytes for a group of 100 gain
    // eight. The image is a copy, so the caller's bytes stay as they are.
    if (image.size() < groupSize)
        image.append(QByteArray(groupSize - image.size(), '\0'));
    group.FromBuffer(reinterpret_cast<const unsigned char *>(image.constData()), size_t(image.size()), false);
    return group.WriteGroup(request);
}

bool Apply(const Target &target, const camera_calib_dis_param &dis, int platform, CommRequest *request,
           QString &message)
{
    // The link is checked first, so a missing connection is reported rather than a missing group.
    if (!CheckLink(message))
        return false;
    TbxRegGroup *group = FindGroup(target.parameter, platform);
    if (!group) {
        message = target.missingGroup;
        return false;
    }
    if (!WriteImage(*group, BoardImage(target.enable, target.flagBytes, dis, platform, target.layoutSize), request)) {
        message = DisBoardWrite::FailedText();
        return false;
    }
    return true;
}

QString MessageOf(const char *text, size_t size)
{
    // strnlen stops at size, so a field filled to its end without a NUL is not read past.
    return QString::fromUtf8(text, int(strnlen(text, size)));
}

} // namespace DisLensAttribute
