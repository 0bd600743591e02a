/*
 * Holds one light source of the calibration: its white zones, their R/G and B/G ratios, and the
 * weight and temperature given for it. Ratios are measured from the pixels of the RAW the unit
 * points to, or read from the project when there is none. The curve fit and the placement on the
 * curve see only the average over the zones. The unit owns its zones as heap copies and frees them
 * itself, but does not own the RAW. Loading builds a complete zone list before it replaces the old
 * one.
 */
#include "wbca/AWBCalibUnit.h"

#include "rawlist/TbxCalibRaw.h"


#include <tinyxml2.h>

#include <algorithm>
#include <cfloat>
#include <initializer_list>
#include <limits>

namespace {

const char *const kZoneElement = "WZ";

} // namespace

AWBCalibUnit::AWBCalibUnit(TbxCalibRaw *raw)
    : m_raw(raw)
{
    AddItem(QStringLiteral("KI"), m_keyIlluminant);
    AddItem(QStringLiteral("Weight"), m_weight);
    AddItem(QStringLiteral("InputTemp"), m_inputTemperature);
    // The copied name is what GetTag falls back on when there is no RAW; with one, the tag follows
    // the RAW's current name.
    if (raw)
        m_name = raw->GetName();
}

AWBCalibUnit::~AWBCalibUnit()
{
    ClearZones();
}

QString AWBCalibUnit::GetTag() const
{
    return m_raw ? m_raw->GetName() : m_name;
}

// Stores a copy that the unit owns. The returned pointer is valid until the zone is removed, the
// zones are cleared or a project is loaded into the unit.
AWBWhiteZone *AWBCalibUnit::AddZone(const AWBWhiteZone &zone)
{
    auto *added = new AWBWhiteZone(zone);
    m_zones.append(added);
    return added;
}

bool AWBCalibUnit::RemoveZone(int index)
{
    if (index < 0 || index >= m_zones.size())
        return false;
    delete m_zones.takeAt(index);
    return true;
}

void AWBCalibUnit::ClearZones()
{
    qDeleteAll(m_zones);
    m_zones.clear();
}

// Has three outcomes: the ratios stay untouched without a RAW or when a pixel cannot be used,
// become 0 for an empty zone or one without green signal, and are otherwise the quotients of the
// channel means. rg and bg may be fields of rect itself, as in RefreshZones, since they are
// written only at the end.
void AWBCalibUnit::MeasureZone(const AWBWhiteZone &rect, float &rg, float &bg) const
{
    if (!m_raw)
        return;
    const TbxCalibRawBuffer &buffer = m_raw->GetRawBuffer();
    // Wider than the 32 bits the zones need, so that no zone can wrap.
    quint64 sums[4] = {0, 0, 0, 0};
    quint64 counts[4] = {0, 0, 0, 0};
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const int channel = buffer.GetChannel(x, y);
            // A pixel without channel, or outside the image, leaves the ratios as they are.
            if (channel < 0 || !buffer.IsInside(x, y))
                return;
            // The row offset is formed in 64 bits, so the product cannot overflow an int on a
            // large image.
            sums[channel] += buffer.GetSampleAt(qint64(y) * buffer.GetWidth() + x);
            ++counts[channel];
        }
    }
    // The black level comes off the channels' means, not each sample: a dim channel at a high
    // gain (a warm light's B) has noise reaching below black, and samples cut at black there
    // would lift its mean. The mean of a channel at or below black is 0.
    const auto mean = [&buffer, &sums, &counts](std::initializer_list<int> channels) {
        double sum = 0.0, count = 0.0;
        for (int c : channels) {
            // With black 64 and samples 60 and 70 the mean is (130 - 128) / 2 = 1; cutting each
            // sample at black would give (0 + 6) / 2 = 3.
            sum += double(sums[c]) - double(buffer.blackLevels[c]) * double(counts[c]);
            count += double(counts[c]);
        }
        return count > 0.0 ? float(std::max(0.0, sum / count)) : 0.0f;
    };
    const float r = mean({0});
    // Channels 1 and 2 are both green. Their samples are pooled, so a zone of odd size weights
    // them by pixel count.
    const float g = mean({1, 2});
    const float b = mean({3});
    // The mean is exactly 0 for a channel without pixels or at or below black, so this comparison
    // is enough to keep the divisions below from dividing by zero.
    if (rect.right <= rect.left || rect.bottom <= rect.top || g == 0.0f) {
        rg = 0.0f;
        bg = 0.0f;
        return;
    }
    rg = r / g;
    bg = b / g;
}

void AWBCalibUnit::RefreshZones()
{
    for (AWBWhiteZone *zone : m_zones)
        MeasureZone(*zone, zone->rg, zone->bg);
}

// The plain average of the zones' ratios, so a small zone counts as much as a large one: 0.5 and
// 0.7 give 0.6. Without zones it returns 0 and m_meanRg keeps its last value; the manager does not
// place such a unit on the curve.
float AWBCalibUnit::GetRG()
{
    if (m_zones.isEmpty())
        return 0.0f;
    float sum = 0.0f;
    for (const AWBWhiteZone *zone : m_zones)
        sum += zone->rg;
    m_meanRg = sum / float(m_zones.size());
    return m_meanRg;
}

// Works as GetRG does, for B/G and m_meanBg.
float AWBCalibUnit::GetBG()
{
    if (m_zones.isEmpty())
        return 0.0f;
    float sum = 0.0f;
    for (const AWBWhiteZone *zone : m_zones)
        sum += zone->bg;
    m_meanBg = sum / float(m_zones.size());
    return m_meanBg;
}

void AWBCalibUnit::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    if (m_raw)
        element->SetAttribute("RawID", m_raw->GetRawID());
    CTextDataStorage::SaveToXml(element);
    for (const AWBWhiteZone *zone : m_zones) {
        tinyxml2::XMLElement *child = element->InsertNewChildElement(kZoneElement);
        // Corners are pixel positions in the RAW and mean nothing without one, so a unit without a
        // RAW stores only its ratios.
        if (m_raw) {
            child->SetAttribute("Left", zone->left);
            child->SetAttribute("Top", zone->top);
            child->SetAttribute("Right", zone->right);
            child->SetAttribute("Bottom", zone->bottom);
        }
        child->SetAttribute("Rg", QByteArray::number(double(zone->rg), 'g', 8).constData());
        child->SetAttribute("Bg", QByteArray::number(double(zone->bg), 'g', 8).constData());
    }
}

bool AWBCalibUnit::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    if (!CTextDataStorage::LoadFromXml(element))
        return false;
    // Must come before the limited settings and ReadZone, which add to the notes; otherwise notes
    // of an earlier load would be reported again.
    m_loadNotes.clear();
    m_weight = LimitedSetting(element, "Weight", m_weight, 0, MaxWeight, &m_loadNotes);
    m_inputTemperature =
        LimitedSetting(element, "InputTemp", m_inputTemperature, MinTemperature, MaxTemperature, &m_loadNotes);
    // Every zone is read before any is taken: a number that is none changes no zone.
    QList<AWBWhiteZone> zones;
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        AWBWhiteZone zone;
        if (!ReadZone(*child, zone))
            return false;
        zones.append(zone);
    }
    ClearZones();
    for (const AWBWhiteZone &zone : zones)
        AddZone(zone);
    return true;
}

// An absent attribute leaves the zone's initial value, while one that is present but unreadable
// fails the load. This lets zones saved without corners be read back.
bool AWBCalibUnit::ReadZone(const tinyxml2::XMLElement &element, AWBWhiteZone &zone)
{
    const struct {
        // The table holds references into zone, so assigning to an entry's value sets the zone's
        // field directly.
        const char *attribute;
        qint32 &value;
    } corners[] = {{"Left", zone.left}, {"Top", zone.top}, {"Right", zone.right}, {"Bottom", zone.bottom}};
    for (const auto &corner : corners) {
        qint64 value = 0;
        if (!element.Attribute(corner.attribute))
            continue;
        if (!ReadWholeAttribute(&element, corner.attribute, std::numeric_limits<qint32>::min(),
                                std::numeric_limits<qint32>::max(), value))
            return false;
        corner.value = qint32(value);
    }
    const struct {
        const char *attribute;
        float &value;
    } ratios[] = {{"Rg", zone.rg}, {"Bg", zone.bg}};
    for (const auto &ratio : ratios) {
        float given = 0;
        if (!element.Attribute(ratio.attribute))
            continue;
        if (!ReadFloatAttribute(&element, ratio.attribute, FLT_MIN, FLT_MAX, given))
            return false;
        // A ratio that is too large is limited and noted instead of failing the load. std::min
        // returns the given value unchanged when it is within the limit, so the exact comparison
        // below detects just the limited ones.
        ratio.value = std::min(given, MaxRatio);
        if (ratio.value != given)
            m_loadNotes.append(QStringLiteral("The project's %1/%2 %3 is limited to %4.\n")
                                   .arg(QString::fromUtf8(element.Name()), QLatin1String(ratio.attribute),
                                        QString::number(double(given), 'g', 9), QString::number(double(ratio.value))));
    }
    return true;
}
