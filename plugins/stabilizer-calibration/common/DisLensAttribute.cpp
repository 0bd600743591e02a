#include "common/DisLensAttribute.h"

#include "common/DisPlatformNames.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"

#include <algorithm>
#include <cstring>

namespace DisLensAttribute {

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

TbxRegGroup *FindGroup(const QString &parameter, int platform)
{
    TbxDebugManager *table = TbxDebugManager::getInstance();
    if (TbxRegPage *page = table->QueryPage(QStringLiteral("DIS Calibration")))
        return table->QueryGroup(page->QueryParameter(parameter));
    return table->QueryGroup(DisPlatformNames::PageId(platform), DisPlatformNames::GroupId(platform));
}

QByteArray BoardImage(quint32 enable, size_t flagBytes, const camera_calib_dis_param &dis, int platform,
                      int layoutSize, quint32 groupSize)
{
    QByteArray image(std::max<qint64>(layoutSize, qint64(groupSize)), '\0');
    char *at = image.data();
    if (DisPlatformNames::Index(platform) == 0) {
        std::memcpy(at, &enable, std::min(flagBytes, sizeof(enable)));
        at += flagBytes;
    }
    std::memcpy(at, &dis, sizeof(dis));
    return image;
}

void Write(TbxRegGroup &group, const QByteArray &image, CommRequest *request)
{
    group.FromBuffer(reinterpret_cast<const unsigned char *>(image.constData()), size_t(image.size()), false);
    group.WriteGroup(request);
}

QString MessageOf(const char *text, size_t size)
{
    return QString::fromUtf8(text, int(strnlen(text, size)));
}

} // namespace DisLensAttribute
