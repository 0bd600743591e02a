#pragma once

#include "storage/CalibRoi.h"
#include "storage/TextDataItem.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLAttribute;
class XMLElement;
} // namespace tinyxml2

// The settings of one calibration manager in the calibration project: the manager
// registers its variables once, each under an attribute name and a type code, and the
// storage writes them as attributes of the manager's project element and reads them
// back. It also carries the text form of the colour-checker region record.
//
// A subclass derives from QObject first and CTextDataStorage second, sets its element
// name and registers its settings in its constructor, in attribute order. An override of
// SaveToXml or LoadFromXml calls the base operation first, then handles its own children.
class CTextDataStorage
{
public:
    CTextDataStorage();
    virtual ~CTextDataStorage();
    CTextDataStorage(const CTextDataStorage &) = delete;
    CTextDataStorage &operator=(const CTextDataStorage &) = delete;

    // Writes every registered setting as an attribute of element (replacing one of the
    // same name in place, else appending it). Nothing for a null element.
    virtual void SaveToXml(tinyxml2::XMLElement *element);
    // Reads every registered setting whose attribute is present; the others keep their
    // values. False for a null element, and when a number is none: GetLoadError then names
    // the element and attribute, and every setting keeps its value.
    virtual bool LoadFromXml(const tinyxml2::XMLElement *element);
    // Why the last LoadFromXml failed; empty after one that succeeded.
    const QString &GetLoadError() const { return m_loadError; }

    // Takes ownership of item and appends it to the registered settings.
    void AddItem(TextDataItem *item);
    // Registration with the type code taken from the variable.
    void AddItem(const QString &name, quint16 &variable);
    void AddItem(const QString &name, bool &variable);
    void AddItem(const QString &name, qint32 &variable);
    void AddItem(const QString &name, double &variable);
    void AddItem(const QString &name, QString &variable);
    void AddItem(const QString &name, QVector<qint32> &variable);
    void AddItem(const QString &name, QVector<float> &variable);
    template <std::size_t N>
    void AddItem(const QString &name, double (&variable)[N])
    {
        AddItem(new TextDataItem(name, TEXT_DATA_DOUBLE_ARRAY, variable, static_cast<qint32>(sizeof(variable))));
    }

    // The name of this storage's element in the project ("CCM", "MLSC", ...).
    const QString &GetName() const { return m_name; }
    const std::vector<std::unique_ptr<TextDataItem>> &GetItems() const { return m_items; }

    // Writes a region record as the attributes "SizeX", "SizeY", "Coarse", "Set" and one
    // "RectSel<i>" per patch (24 with only24, else 140). Nothing when a pointer is null.
    static void SaveRoiToXml(const CALIB_ROI_S *roi, tinyxml2::XMLElement *element, bool only24);
    // Reads a region record written by SaveRoiToXml for an image of width x height pixels.
    // False for a null record or element or an empty image size, with the message naming the
    // attribute in error when "Coarse", "SizeX" or "SizeY" is no number, and with "RectSel input
    // error." and the attribute in error when a rectangle text does not give its four whole
    // numbers; the record is unchanged on every failure. only24 is not needed: the rectangles are
    // taken as they come.
    static bool LoadRoiFromXml(CALIB_ROI_S *roi, const tinyxml2::XMLElement *element, quint32 width,
                               quint32 height, bool only24, QString *error);
    // Reads the rectangles from first onward (whatever their names, at most 140): each is
    // clipped to the image (a null rectangle stays null) and gives its entry's centre and
    // size; the enabled flags of the entries read follow the adjust mode. True without
    // rectangles; false with the error (record unchanged) when one rectangle is no rectangle.
    static bool ParseRoiRects(CALIB_ROI_S *roi, quint32 width, quint32 height, const tinyxml2::XMLAttribute *first,
                              QString *error);
    static bool ParseRoiRectsFrom(CALIB_ROI_S *roi, const tinyxml2::XMLElement *element, quint32 width,
                                  quint32 height, const tinyxml2::XMLAttribute *first, QString *error);

    // A number as the load's notes and messages show it: the shortest text that reads back as
    // value (a float's own shortest digits, not those of its double).
    static QString NumberText(qint32 value);
    static QString NumberText(qint64 value);
    static QString NumberText(double value);
    static QString NumberText(float value);

    // The first element called name in the tree under and including root (pre-order,
    // document order); null when none or without a root.
    static const tinyxml2::XMLElement *FindXmlElement(const tinyxml2::XMLElement *root, const QString &name);

protected:
    // The whole number of the attribute of element, trimmed, within min..max; false with
    // m_loadError naming element and attribute when it is none (value unchanged).
    bool ReadWholeAttribute(const tinyxml2::XMLElement *element, const char *attribute, qint64 min, qint64 max,
                            qint64 &value);
    // The finite float of the attribute of element within min..max; false with m_loadError naming
    // element and attribute when it is none (value unchanged).
    bool ReadFloatAttribute(const tinyxml2::XMLElement *element, const char *attribute, float min, float max,
                            float &value);
    // The whole numbers of the attribute of element, a list joined by separator whose empty parts
    // are skipped; empty without the attribute. False with m_loadError naming element, attribute
    // and entry when a part is no number (numbers unchanged).
    bool ReadIntListAttribute(const tinyxml2::XMLElement *element, const char *attribute, std::vector<int> &numbers,
                              QChar separator = QLatin1Char(','));

    // True when element has no such attribute or its whole number lies within min..max; false
    // with m_loadError naming element and attribute otherwise.
    bool CheckWholeSetting(const tinyxml2::XMLElement *element, const char *attribute, qint64 min, qint64 max);
    // As CheckWholeSetting for a finite number within min..max.
    bool CheckSetting(const tinyxml2::XMLElement *element, const char *attribute, double min, double max);
    // value limited to low..high; a value of the attribute of element that is changed is noted
    // with element, attribute, the value given and the value used: in notes when given (for the
    // caller to log once its load is taken), else in the log at once.
    static qint32 LimitedSetting(const tinyxml2::XMLElement *element, const char *attribute, qint32 value, qint32 low,
                                 qint32 high, QStringList *notes = nullptr);
    static double LimitedSetting(const tinyxml2::XMLElement *element, const char *attribute, double value, double low,
                                 double high, QStringList *notes = nullptr);
    static qint64 LimitedSetting(const tinyxml2::XMLElement *element, const char *attribute, qint64 value, qint64 low,
                                 qint64 high, QStringList *notes = nullptr);
    // As LimitedSetting for entry index of the attribute's list, noted as "<attribute>[<index>]".
    static qint32 LimitedEntry(const tinyxml2::XMLElement *element, const char *attribute, int index, qint32 value,
                               qint32 low, qint32 high, QStringList *notes = nullptr);
    // A choice limited to 0..highest compared unsigned: a negative one is above highest and becomes it.
    static qint32 LimitedChoice(const tinyxml2::XMLElement *element, const char *attribute, qint32 value,
                                qint32 highest, QStringList *notes = nullptr);

    QString m_name;
    // Set by LoadFromXml and by an override that refuses its own children.
    QString m_loadError;

private:
    std::vector<std::unique_ptr<TextDataItem>> m_items;
};
