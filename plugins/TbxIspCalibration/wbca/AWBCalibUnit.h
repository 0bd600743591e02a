#pragma once

#include "storage/CTextDataStorage.h"
#include "wbca/AWBWhiteZone.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TbxCalibRaw;

// One white balance calibration unit: a colour-checker RAW of the tool's RAW list (or a
// record of an imported data file, without RAW), its white zones, its key-illuminant flag,
// weight and light temperature, and where the fitted curve places it. Its project keys are
// "KI", "Weight" and "InputTemp"; its zones are "WZ" children of its element.
class AWBCalibUnit : public CTextDataStorage
{
public:
    static constexpr qint32 MaxWeight = 15;
    static constexpr qint32 MinTemperature = 1000;
    static constexpr qint32 MaxTemperature = 20000;
    // A white zone's R/G and B/G: normal floats above 0, at most MaxRatio.
    static constexpr float MaxRatio = 16.0f;

    // raw may be null; a RAW's name becomes the unit's name.
    explicit AWBCalibUnit(TbxCalibRaw *raw);
    ~AWBCalibUnit() override;

    TbxCalibRaw *GetRaw() const { return m_raw; }
    const QString &GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    // The table's tag: the RAW's name, else the unit's own.
    QString GetTag() const;

    QList<AWBWhiteZone *> &GetZones() { return m_zones; }
    const QList<AWBWhiteZone *> &GetZones() const { return m_zones; }
    // Appends a zone (owned).
    AWBWhiteZone *AddZone(const AWBWhiteZone &zone);
    // Deletes the zone at index; false outside the list.
    bool RemoveZone(int index);
    void ClearZones();

    // Mean R/G and B/G of the RAW's black-level-corrected samples in the rectangle of the
    // zone's four coordinates (right and bottom exclusive; its ratios are not read). Both 0
    // for an empty rectangle or a green mean of 0; unchanged when a pixel has no Bayer
    // channel (or without RAW).
    void MeasureZone(const AWBWhiteZone &rect, float &rg, float &bg) const;
    // Measures every zone again in its own rectangle.
    void RefreshZones();
    // The mean of the zones' R/G (B/G); 0 without zones, which keeps the stored mean.
    float GetRG();
    float GetBG();
    float GetMeanRG() const { return m_meanRg; }
    float GetMeanBG() const { return m_meanBg; }

    bool IsKeyIlluminant() const { return m_keyIlluminant; }
    void SetKeyIlluminant(bool key) { m_keyIlluminant = key; }
    qint32 GetWeight() const { return m_weight; }
    void SetWeight(qint32 weight) { m_weight = weight; }
    qint32 GetInputTemperature() const { return m_inputTemperature; }
    void SetInputTemperature(qint32 kelvin) { m_inputTemperature = kelvin; }

    qint32 estimatedTemperature = 0;
    qint32 shift = 0;
    quint16 balancedR = 0;
    quint16 balancedB = 0;

    // The unit's element: "RawID" (with a RAW), its keys, one "WZ" per zone.
    void SaveToXml(tinyxml2::XMLElement *element) override;
    // False with the load error naming the element and attribute when a number is none; the
    // zones are then unchanged. The values it limits are noted in TakeLoadNotes, not logged.
    bool LoadFromXml(const tinyxml2::XMLElement *element) override;
    // The notes of the values the last LoadFromXml limited, for the caller to log once the
    // project is taken; empty afterwards.
    QStringList TakeLoadNotes() { return std::exchange(m_loadNotes, QStringList()); }

private:
    // The corners and ratios a zone element holds into zone (the others stay as they are).
    bool ReadZone(const tinyxml2::XMLElement &element, AWBWhiteZone &zone);

    TbxCalibRaw *m_raw;
    QString m_name;
    QList<AWBWhiteZone *> m_zones;
    QStringList m_loadNotes;
    bool m_keyIlluminant = false;
    qint32 m_weight = 1;
    qint32 m_inputTemperature = 0;
    float m_meanRg = 0.0f;
    float m_meanBg = 0.0f;
};
