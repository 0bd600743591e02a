#include "TbxXmlRegisterPlaces.h"

#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlRegGroupDef.h"

#include <algorithm>
#include <tuple>

namespace {

struct Place {
    int addressType = 0;
    quint64 start = 0; // first byte
    quint64 end = 0;   // one past the last byte
    quint64 size = 1;  // bytes of one element
    quint64 bits = 0;  // the bits of one element's word that the register holds
    const TbxXmlRegGroupDef *group = nullptr;
    const TbxXmlRegDef *reg = nullptr;
};

Place PlaceOf(const TbxXmlRegGroupDef *group, const TbxXmlRegDef *reg)
{
    Place place;
    place.addressType = reg->GetAddressType();
    place.start = reg->GetAddress();
    place.size = std::max<quint64>(1, TbxXmlDef::GetTypeSize(reg->GetType()));
    place.end = place.start + quint64(reg->GetElementCount()) * place.size;
    quint32 lsb = 0;
    quint32 msb = TbxXmlDef::GetTypeWidth(reg->GetType()) - 1;
    if (TbxXmlDef::IsIntegralType(reg->GetType())) {
        lsb = reg->GetLSB();
        msb = reg->GetMSB();
    }
    const quint64 upTo = msb >= 63 ? ~quint64(0) : (quint64(2) << msb) - 1;
    place.bits = upTo & ~((quint64(1) << lsb) - 1);
    place.group = group;
    place.reg = reg;
    return place;
}

// The bits of the byte at address that the register holds.
quint64 BitsAt(const Place &place, quint64 address)
{
    return (place.bits >> (8 * ((address - place.start) % place.size))) & 0xffu;
}

// The address of the element of later that holds a bit of earlier too, or none. Both patterns
// repeat every element of the larger type, so one such stretch of the common bytes decides.
bool SharedAddress(const Place &earlier, const Place &later, quint64 &address)
{
    const quint64 from = std::max(earlier.start, later.start);
    const quint64 to = std::min({earlier.end, later.end, from + std::max(earlier.size, later.size)});
    for (quint64 byte = from; byte < to; ++byte) {
        if (BitsAt(earlier, byte) & BitsAt(later, byte)) {
            address = byte - (byte - later.start) % later.size;
            return true;
        }
    }
    return false;
}

QString NameOf(const Place &place)
{
    return place.group->GetID() + QLatin1Char('.') + place.reg->GetID();
}

} // namespace

bool TbxXmlRegisterPlaces::FindShared(const std::vector<TbxXmlRegGroupDef *> &groups, QString &error)
{
    std::vector<Place> places;
    for (const TbxXmlRegGroupDef *group : groups)
        for (const TbxXmlRegDef *reg : group->GetRegisters())
            places.push_back(PlaceOf(group, reg));
    std::stable_sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        return std::tie(a.addressType, a.start) < std::tie(b.addressType, b.start);
    });
    // A sweep over the addresses: each register is compared with those whose bytes reach its
    // first one. Registers apart in their bits are few at any byte, so the list stays short.
    std::vector<const Place *> open;
    for (const Place &place : places) {
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&place](const Place *earlier) {
                                      return earlier->addressType != place.addressType || earlier->end <= place.start;
                                  }),
                   open.end());
        for (const Place *earlier : open) {
            quint64 address = 0;
            if (SharedAddress(*earlier, place, address)) {
                error = QStringLiteral("Registers %1 and %2 share bits at address 0x%3")
                            .arg(NameOf(*earlier), NameOf(place), QString::number(address, 16));
                return false;
            }
        }
        open.push_back(&place);
    }
    return true;
}
