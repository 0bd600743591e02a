#pragma once

#include "rawlist/TbxCalibRaw.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// The units of a shading manager, one per RAW, owned in table order, with the current unit
// (borrowed). The list's text in the project is "RawIDs": each unit's RawID followed by
// ",", then the current unit's RawID without a separator.
template <typename Unit>
class ShadingUnitList
{
public:
    const std::vector<Unit *> &Units() const { return m_view; }
    int Count() const { return int(m_view.size()); }
    Unit *At(int index) const { return index >= 0 && index < Count() ? m_view[size_t(index)] : nullptr; }

    // Index of the first unit of the RAW; -1 when none.
    int IndexOf(const TbxCalibRaw *raw) const
    {
        const auto found = std::find_if(m_view.begin(), m_view.end(), [raw](Unit *u) { return u->GetRaw() == raw; });
        return found == m_view.end() ? -1 : int(found - m_view.begin());
    }

    Unit *Append(std::unique_ptr<Unit> unit)
    {
        m_view.push_back(unit.get());
        m_units.push_back(std::move(unit));
        return m_view.back();
    }

    // Destroys the unit at index (the current unit is cleared when it is that one).
    void Remove(int index)
    {
        if (!At(index))
            return;
        if (m_current == m_view[size_t(index)])
            m_current = nullptr;
        m_view.erase(m_view.begin() + index);
        m_units.erase(m_units.begin() + index);
    }

    void Clear()
    {
        m_current = nullptr;
        m_view.clear();
        m_units.clear();
    }

    Unit *Current() const { return m_current; }
    void SetCurrent(Unit *unit) { m_current = unit; }

    QString RawIdsText() const
    {
        QString text;
        for (const Unit *unit : m_view)
            text += QString::number(unit->GetRaw()->GetRawID()) + QLatin1Char(',');
        if (m_current)
            text += QString::number(m_current->GetRaw()->GetRawID());
        return text;
    }

private:
    std::vector<std::unique_ptr<Unit>> m_units;
    std::vector<Unit *> m_view;
    Unit *m_current = nullptr;
};

namespace tinyxml2 {
class XMLElement;
}

namespace ShadingProject {

// A "RawIDs" text split at ",", empty pieces skipped; when it does not end with "," and is
// not empty its last number names the current unit and leaves the list.
struct RawIds
{
    std::vector<int> ids;
    bool hasCurrent = false;
    int current = -1;
};
// False with error naming field and the piece that is no whole number (ids unchanged).
bool ParseRawIds(const QString &text, const QString &field, RawIds &ids, QString &error);
// The element's "RawIDs" into ids (none without the attribute); false with error naming
// "<element>/RawIDs[i]" when a piece is no number (ids unchanged).
bool ReadRawIds(const tinyxml2::XMLElement &element, std::optional<RawIds> &ids, QString &error);

// The RAW of the RAW list with that RawID; null when none.
TbxCalibRaw *FindRaw(int rawId);
// Writes the list's "RawIDs" attribute.
void SaveRawIds(tinyxml2::XMLElement &element, const QString &text);

// Rebuilds the list from the RawIDs read from a project: the list is cleared, then each
// listed RAW of the RAW list goes to add, which appends its unit or refuses it; a unit whose
// sample buffer cannot be made is dropped again. The unit of the current RawID becomes current.
template <typename Unit, typename Add>
void RestoreUnits(const RawIds &ids, ShadingUnitList<Unit> &list, Add add);

const char *RawIdsAttribute(const tinyxml2::XMLElement &element);

template <typename Unit, typename Add>
void RestoreUnits(const RawIds &ids, ShadingUnitList<Unit> &list, Add add)
{
    list.Clear();
    Unit *current = nullptr;
    for (int id : ids.ids) {
        TbxCalibRaw *raw = FindRaw(id);
        Unit *unit = raw ? add(raw) : nullptr;
        if (!unit)
            continue;
        if (!unit->CreateBuffer()) {
            list.Remove(list.Count() - 1);
            continue;
        }
        if (ids.hasCurrent && id == ids.current)
            current = unit;
    }
    list.SetCurrent(current);
}

} // namespace ShadingProject
