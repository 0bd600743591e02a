/*
 * Checks how settings registered with a CTextDataStorage become attributes of an XML element and
 * are read back, and how region records and element searches work. Most tests fill a store, save
 * it into an element of an in-memory tinyxml2 document and load that element into a second store,
 * or write attribute texts by hand and load those. A load is expected to take all its values or,
 * on a bad number, none, with an error text that names the attribute. Region records go through
 * static functions that need no store but do need the image size, to clip rectangles and turn them
 * into fractions. Elements belong to their document, which therefore has to outlive each use of
 * them.
 */
#include "storage/CTextDataStorage.h"

#include "TestLog.h"

#include <QStringList>
#include <QVector>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// A store with one setting of every type.
class AllTypesStore : public CTextDataStorage
{
public:
    // The order of the AddItem() calls is the order of the attributes, which the tests rely on.
    // Each item stays tied to the field it was given: the tests assign the fields after
    // construction and expect SaveToXml() to write the new values.
    AllTypesStore()
    {
        m_name = QStringLiteral("ALL");
        AddItem(QStringLiteral("U16"), u16);
        AddItem(QStringLiteral("Flag"), flag);
        AddItem(QStringLiteral("Int"), i32);
        AddItem(QStringLiteral("Real"), real);
        AddItem(QStringLiteral("Text"), text);
        AddItem(QStringLiteral("Array"), array);
        AddItem(QStringLiteral("Ints"), ints);
        AddItem(QStringLiteral("Floats"), floats);
    }

    quint16 u16 = 0;
    bool flag = false;
    qint32 i32 = 0;
    double real = 0.0;
    QString text;
    // Has a fixed length of four, so longer input is cut off, whereas the two vectors below take
    // on the length of the text read.
    double array[4] = {0, 0, 0, 0};
    QVector<qint32> ints;
    QVector<float> floats;
};

// Gives a visible text in place of null, so that a missing attribute is told apart from an empty
// one and the result can be streamed into a failure message.
const char *AttributeOf(const XMLElement *element, const char *name)
{
    const char *value = element->Attribute(name);
    return value ? value : "<missing>";
}

// The document owns the element, so nobody deletes it and the pointer dies with the document. The
// default name "E" is the one that begins the expected error texts, such as "E/U16".
XMLElement *NewElement(XMLDocument &document, const char *name = "E")
{
    XMLElement *element = document.NewElement(name);
    document.InsertEndChild(element);
    return element;
}

// A region element with the given rectangle texts after its other attributes.
XMLElement *RoiElement(XMLDocument &document, const std::vector<const char *> &rects, const char *coarse = "0")
{
    XMLElement *element = NewElement(document);
    element->SetAttribute("SizeX", "0.25");
    element->SetAttribute("SizeY", "0.5");
    element->SetAttribute("Coarse", coarse);
    element->SetAttribute("Set", "true");
    // The position in the list gives the attribute name: the second text becomes RectSel1. The
    // temporary byte array lasts until the call ends, and tinyxml2 keeps its own copy of name and
    // value.
    for (size_t i = 0; i < rects.size(); ++i)
        element->SetAttribute(QStringLiteral("RectSel%1").arg(i).toUtf8().constData(), rects[i]);
    return element;
}

} // namespace

TEST(TextDataStorage, EachTypeIsWrittenAsItsTextAndReadBack)
{
    AllTypesStore store;
    // Values at the edges of the text format: the largest quint16, a negative number, a fraction
    // with no exact binary form, letters beyond ASCII with markup characters, and list values that
    // switch to exponents.
    store.u16 = 65535;
    store.flag = true;
    store.i32 = -123456;
    store.real = 0.1;
    store.text = QStringLiteral("Grüße & <tags>");
    store.array[0] = 0.1;
    store.array[1] = 1234567;
    store.array[2] = 0.00001;
    store.array[3] = -2.5;
    store.ints = {3, -4, 0};
    store.floats = {0.5f, 1e-05f};

    XMLDocument document;
    XMLElement *element = NewElement(document);
    store.SaveToXml(element);

    // Listed in registration order, because the second loop below walks this table and the
    // attributes side by side. A single double is written with 17 significant digits, a list
    // element with six, so 0.1 appears in two forms.
    const struct {
        const char *name;
        const char *text;
    } cases[] = {
        {"U16", "65535"},
        {"Flag", "true"},
        {"Int", "-123456"},
        {"Real", "0.10000000000000001"},
        {"Text", "Grüße & <tags>"},
        {"Array", "0.1,1.23457e+06,1e-05,-2.5"},
        {"Ints", "3,-4,0"},
        {"Floats", "0.5,1e-05"},
    };
    for (const auto &expected : cases)
        EXPECT_STREQ(AttributeOf(element, expected.name), expected.text) << expected.name;

    // Attributes appear in registration order.
    const tinyxml2::XMLAttribute *attribute = element->FirstAttribute();
    // The loop above finds attributes by name and would accept any order; this one checks the
    // order. The ASSERT stops the test before a missing attribute is dereferenced.
    for (const auto &expected : cases) {
        ASSERT_NE(attribute, nullptr);
        EXPECT_STREQ(attribute->Name(), expected.name);
        attribute = attribute->Next();
    }

    // A fresh store holds zeros and empty values, so what is found in it after the load came from
    // the XML.
    AllTypesStore loaded;
    ASSERT_TRUE(loaded.LoadFromXml(element));
    EXPECT_EQ(loaded.u16, 65535);
    EXPECT_TRUE(loaded.flag);
    EXPECT_EQ(loaded.i32, -123456);
    EXPECT_EQ(loaded.real, 0.1); // read as a double: exact
    EXPECT_EQ(loaded.text, store.text);
    EXPECT_DOUBLE_EQ(loaded.array[1], 1234570.0); // six significant digits in lists
    EXPECT_DOUBLE_EQ(loaded.array[2], 0.00001);
    EXPECT_EQ(loaded.ints, QVector<qint32>({3, -4, 0}));
    EXPECT_EQ(loaded.floats, QVector<float>({0.5f, 1e-05f}));
}

TEST(TextDataStorage, DoublesRoundTripExactly)
{
    // Seventeen significant digits are enough to restore any double, hence the exact comparison.
    // The largest and the smallest positive values catch a reader that takes a number near the
    // limits for an overflow or underflow.
    for (const double value : {0.1, 1.0 / 3.0, -2.718281828459045, 1e-300, 6.02214076e23,
                               std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()}) {
        AllTypesStore store;
        store.real = value;
        XMLDocument document;
        XMLElement *element = NewElement(document);
        store.SaveToXml(element);
        AllTypesStore loaded;
        loaded.LoadFromXml(element);
        EXPECT_EQ(loaded.real, value) << AttributeOf(element, "Real");
    }
}

TEST(TextDataStorage, ANumberThatIsNoneFailsTheLoadNamingItAndChangesNothing)
{
    // The error column is compared as a beginning, so some entries leave out the end of the
    // message. List elements are counted from zero: in "1,,2" the empty piece is Ints[1]. 1e999 is
    // refused because it overflows to infinity.
    const struct {
        const char *name;
        const char *text;
        const char *error;
    } cases[] = {
        {"U16", "70000", "E/U16: \"70000\" is not a whole number from 0 to 65535."},
        {"U16", "-1", "E/U16: \"-1\" is not a whole number from 0 to 65535."},
        {"U16", "seven", "E/U16: \"seven\" is not a whole number"},
        {"Int", "12abc", "E/Int: \"12abc\" is not a whole number"},
        {"Int", "99999999999", "E/Int: \"99999999999\" is not a whole number"},
        {"Int", "", "E/Int: \"\" is not a whole number"},
        {"Real", "x", "E/Real: \"x\" is not a finite number."},
        {"Real", "nan", "E/Real: \"nan\" is not a"},
        {"Array", "1,abc", "E/Array[1]: \"abc\" is not a finite number."},
        {"Ints", "1,,2", "E/Ints[1]: \"\" is not a whole number"},
        {"Floats", "0.5,1e999", "E/Floats[1]: \"1e999\" is not a"},
    };
    for (const auto &c : cases) {
        AllTypesStore store;
        // Starting values that differ from the good ones in the element, so that a partly taken
        // load can be seen.
        store.u16 = 7;
        store.i32 = 7;
        store.real = 7;
        store.ints = {7};
        XMLDocument document;
        XMLElement *element = NewElement(document);
        // A good value before the bad one is not taken either.
        element->SetAttribute("Flag", "true");
        // In the Ints case the next line replaces this text, as SetAttribute() overwrites an
        // attribute of the same name. In the other cases it is a good list that must still not
        // reach the store.
        element->SetAttribute("Ints", "1,2");
        element->SetAttribute(c.name, c.text);
        EXPECT_FALSE(store.LoadFromXml(element)) << c.text;
        EXPECT_TRUE(store.GetLoadError().startsWith(QString::fromUtf8(c.error))) << c.text << " "
                                                                                 << store.GetLoadError().toStdString();
        // Looks at the fields, not just the result: a load that stored each value as it was read
        // would leave Flag true or Ints as 1,2 here.
        EXPECT_EQ(store.u16, 7) << c.text;
        EXPECT_FALSE(store.flag) << c.text;
        EXPECT_EQ(store.i32, 7) << c.text;
        EXPECT_EQ(store.real, 7.0) << c.text;
        EXPECT_EQ(store.ints, QVector<qint32>({7})) << c.text;
    }
}

TEST(TextDataStorage, AFlagOtherThanTrueOrFalseIsTakenAsFalseWithANote)
{
    struct Case {
        const char *text;
        bool flag;
        QStringList log;
    };
    // The match is exact and case-sensitive. Unlike a bad number, a bad flag does not fail the
    // load; it yields false and one log line.
    const Case cases[] = {
        {"true", true, {}},
        {"false", false, {}},
        {"TRUE", false, {"The project's E/Flag \"TRUE\" is neither true nor false and is taken as false.\n"}},
        {"", false, {"The project's E/Flag \"\" is neither true nor false and is taken as false.\n"}},
    };
    for (const Case &c : cases) {
        AllTypesStore store;
        // Starts from the opposite value, so a load that leaves the flag untouched fails the
        // check.
        store.flag = !c.flag;
        XMLDocument document;
        XMLElement *element = NewElement(document);
        element->SetAttribute("Flag", c.text);
        // Empties the log first, so that the second DrainLog() returns only what this load wrote.
        DrainLog();
        ASSERT_TRUE(store.LoadFromXml(element)) << c.text;
        EXPECT_EQ(store.flag, c.flag) << c.text;
        EXPECT_EQ(DrainLog(), c.log) << c.text;
    }
}

TEST(TextDataStorage, ListsOfOtherLengthsAndEmptyListsRoundTrip)
{
    AllTypesStore store;
    // The old contents have other lengths than the new ones, which shows that a load replaces a
    // list and does not append to it or overwrite it element by element.
    store.ints = {9, 9};
    store.floats = {9.0f};
    XMLDocument document;
    XMLElement *element = NewElement(document);
    element->SetAttribute("Ints", "");
    // The blank after the comma is accepted.
    element->SetAttribute("Floats", "1, 2");
    element->SetAttribute("Array", "1,2,3,4,5,6");
    ASSERT_TRUE(store.LoadFromXml(element)) << store.GetLoadError().toStdString();
    EXPECT_TRUE(store.GetLoadError().isEmpty());
    EXPECT_EQ(store.ints, QVector<qint32>());
    EXPECT_EQ(store.floats, QVector<float>({1.0f, 2.0f}));
    EXPECT_EQ(store.array[3], 4.0); // the four elements filled, the rest ignored

    // Empty lists write empty values, and read back as empty lists.
    AllTypesStore empty;
    XMLDocument out;
    XMLElement *written = NewElement(out);
    empty.SaveToXml(written);
    EXPECT_STREQ(AttributeOf(written, "Ints"), "");
    EXPECT_STREQ(AttributeOf(written, "Floats"), "");
    AllTypesStore loaded;
    // A non-empty start tells an empty attribute from a missing one: an empty text clears the
    // list, while a missing attribute would keep the 5.
    loaded.ints = {5};
    ASSERT_TRUE(loaded.LoadFromXml(written));
    EXPECT_TRUE(loaded.ints.isEmpty());
    EXPECT_TRUE(loaded.floats.isEmpty());
}

TEST(TextDataStorage, DoubleArrayOf72WritesSixSignificantDigitsAndReadsAtMost72)
{
    // A fixed array of another length than the four in AllTypesStore, so the length has to come
    // from the array that was registered.
    class ArrayStore : public CTextDataStorage
    {
    public:
        ArrayStore() { AddItem(QStringLiteral("A"), values); }
        double values[72] = {};
    } store;
    for (int i = 0; i < 72; ++i)
        store.values[i] = 1.0 / (i + 1);
    XMLDocument document;
    XMLElement *element = NewElement(document);
    store.SaveToXml(element);
    const QStringList parts = QString::fromUtf8(element->Attribute("A")).split(QLatin1Char(','));
    ASSERT_EQ(parts.size(), 72);
    // Index 2 holds 1 / 3, cut to six digits.
    EXPECT_EQ(parts.at(2), QStringLiteral("0.333333"));

    // The numbers 0 to 79, eight more than fit. Element 71 must get 71, and 72 to 79 must be
    // dropped without failing the load or writing past the array.
    QStringList eighty;
    for (int i = 0; i < 80; ++i)
        eighty << QString::number(i);
    element->SetAttribute("A", eighty.join(QLatin1Char(',')).toUtf8().constData());
    ArrayStore loaded;
    ASSERT_TRUE(loaded.LoadFromXml(element));
    EXPECT_EQ(loaded.values[71], 71.0);
}

TEST(TextDataStorage, NoItemsNoElementAndMissingAttributes)
{
    // With no items there is nothing to write or read, which counts as success, but a null element
    // is still refused.
    CTextDataStorage none;
    XMLDocument document;
    XMLElement *element = NewElement(document);
    none.SaveToXml(element);
    EXPECT_EQ(element->FirstAttribute(), nullptr);
    EXPECT_TRUE(none.LoadFromXml(element));
    EXPECT_FALSE(none.LoadFromXml(nullptr));

    AllTypesStore store;
    store.i32 = 42;
    // Saving to a null element has to be harmless; there is no result to check.
    store.SaveToXml(nullptr);
    EXPECT_TRUE(store.LoadFromXml(element)); // nothing there: the values stay
    EXPECT_EQ(store.i32, 42);

    // Saving into the same element again replaces the values in place.
    store.SaveToXml(element);
    store.i32 = 43;
    store.SaveToXml(element);
    EXPECT_STREQ(AttributeOf(element, "Int"), "43");
    // The first attribute is still U16, so the second save changed values without moving them.
    EXPECT_STREQ(element->FirstAttribute()->Name(), "U16");
}

TEST(TextDataStorage, RegionRecordsOf24And140Patches)
{
    // The flag selects how many patches are handled: 24 or all 140. It must be the same for saving
    // and loading.
    for (const bool only24 : {true, false}) {
        CALIB_ROI_S roi;
        roi.set = true;
        roi.adjustMode = 0;
        roi.patchSize = {0.125f, 0.0625f};
        const int count = only24 ? 24 : 140;
        // Patch i covers 4 x 2 pixels from (4i, 2i), so no two are alike and a mix-up of indices
        // shows. The last one ends at (559, 279), inside the 1000 x 1000 image given to the load,
        // so clipping changes nothing.
        for (int i = 0; i < 140; ++i)
            roi.rect[i] = QRect(QPoint(i * 4, i * 2), QPoint(i * 4 + 3, i * 2 + 1));
        XMLDocument document;
        XMLElement *element = NewElement(document);
        CTextDataStorage::SaveRoiToXml(&roi, element, only24);

        EXPECT_STREQ(AttributeOf(element, "SizeX"), "0.125");
        EXPECT_STREQ(AttributeOf(element, "SizeY"), "0.0625");
        EXPECT_STREQ(AttributeOf(element, "Coarse"), "0");
        EXPECT_STREQ(AttributeOf(element, "Set"), "true");
        // The spelling "botton" is part of the stored format, and the reader tests use it too.
        EXPECT_STREQ(AttributeOf(element, "RectSel1"), "left: 4 top: 2 right: 7 botton: 3");
        // The last name is count - 1, RectSel23 or RectSel139, and the next one must not exist.
        EXPECT_NE(element->Attribute(QStringLiteral("RectSel%1").arg(count - 1).toUtf8().constData()), nullptr);
        EXPECT_EQ(element->Attribute(QStringLiteral("RectSel%1").arg(count).toUtf8().constData()), nullptr);

        CALIB_ROI_S loaded;
        QString error;
        ASSERT_TRUE(CTextDataStorage::LoadRoiFromXml(&loaded, element, 1000, 1000, only24, &error));
        EXPECT_TRUE(loaded.set);
        EXPECT_FLOAT_EQ(loaded.patchSize.x, 0.125f);
        // Runs over all 140 entries in both rounds, so with 24 patches the other 116 must stay
        // null and disabled.
        for (int i = 0; i < 140; ++i) {
            const bool read = i < count;
            EXPECT_EQ(loaded.rect[i], read ? roi.rect[i] : QRect()) << i;
            EXPECT_EQ(loaded.enabled[i], read) << i;
        }
    }
}

TEST(TextDataStorage, RectangleGivesCentreAndSizeAsFractions)
{
    XMLDocument document;
    XMLElement *element = RoiElement(document, {"left: 10 top: 20 right: 31 botton: 40"});
    CALIB_ROI_S roi;
    // Worked in whole pixels: the centre is (10 + 31) / 2 = 20 across and 30 down, giving 20 / 100
    // = 0.2 and 30 / 50 = 0.6. The span of 21 across goes down to the even 20, giving 0.2 and not
    // 0.21; down it is 20 / 50 = 0.4. The rectangle itself keeps its exact corners.
    ASSERT_TRUE(CTextDataStorage::LoadRoiFromXml(&roi, element, 100, 50, true, nullptr));
    EXPECT_EQ(roi.rect[0], QRect(QPoint(10, 20), QPoint(31, 40)));
    EXPECT_FLOAT_EQ(roi.centre[0].x, 0.2f);
    EXPECT_FLOAT_EQ(roi.centre[0].y, 0.6f);
    EXPECT_FLOAT_EQ(roi.patchSizes[0].x, 0.2f);
    EXPECT_FLOAT_EQ(roi.patchSizes[0].y, 0.4f);
    EXPECT_TRUE(roi.enabled[0]);
    EXPECT_FALSE(roi.enabled[1]);
}

TEST(TextDataStorage, RectangleTextsAreTakenOnlyWithFourWholeNumbers)
{
    // Extra blanks and a plus sign are fine, and a negative number is read and then clipped, so
    // top -2 becomes 0. A missing number, a fraction with a comma, trailing letters, nan, inf and
    // overflow are refused.
    const struct {
        const char *text;
        bool ok;
        QRect rect;
    } cases[] = {
        {"left:   7   top:8 right: 9 botton: 10 ", true, QRect(QPoint(7, 8), QPoint(9, 10))},
        {"left: +1 top: -2 right: 3 botton: 4", true, QRect(QPoint(1, 0), QPoint(3, 4))},
        {"abc", false, {}},
        {"", false, {}},
        {"left:", false, {}},
        {"left: 5 top: x", false, {}},
        {"left: 1 top: 2 right: 3", false, {}},
        {"left: 1 top: 2 right: 3 botton: nan", false, {}},
        {"left: 1 top: 2 right: 3 botton: inf", false, {}},
        {"left: 1 top: 2 right: 3 botton: 1e999", false, {}},
        {"left: 1 top: 2 right: 3 botton: 12abc", false, {}},
        {"left: 1 top: 2 right: 0x botton: 4", false, {}},
        {"left: 1,5 top: 2 right: 3 botton: 4", false, {}},
    };
    for (const auto &c : cases) {
        XMLDocument document;
        // The bad text follows a good rectangle, which must not be taken either.
        XMLElement *element = RoiElement(document, {"left: 1 top: 1 right: 2 botton: 2", c.text});
        CALIB_ROI_S roi;
        QString error;
        EXPECT_EQ(CTextDataStorage::LoadRoiFromXml(&roi, element, 100, 100, true, &error), c.ok) << c.text;
        // For a refused text the expected rectangle is the null QRect of the table's empty braces.
        EXPECT_EQ(roi.rect[1], c.rect) << c.text;
        if (c.ok) {
            EXPECT_TRUE(error.isEmpty()) << c.text;
            continue;
        }
        // The whole message is compared; it names the failing attribute and quotes its text
        // unchanged.
        EXPECT_EQ(error, QStringLiteral("RectSel input error. RectSel1: \"%1\" does not give four whole numbers.")
                             .arg(QString::fromUtf8(c.text)));
        // RectSel0 was good, yet nothing of the record may be filled in once a later rectangle
        // fails.
        EXPECT_TRUE(roi.rect[0].isNull()) << c.text;
        EXPECT_FALSE(roi.enabled[0]) << c.text;
        EXPECT_FALSE(roi.set) << c.text;
    }
}

TEST(TextDataStorage, RectanglesAreClippedToTheImageAndNullOnesStayNull)
{
    XMLDocument document;
    XMLElement *element = RoiElement(document, {"left: -5 top: 10 right: 150 botton: 999", "left: 0 top: 0 right: -1 botton: -1",
                                                "left: 30 top: 40 right: 29 botton: 39"},
                                     "1");
    CALIB_ROI_S roi;
    ASSERT_TRUE(CTextDataStorage::LoadRoiFromXml(&roi, element, 100, 50, false, nullptr));
    // Corners are inclusive, so the limits in a 100 x 50 image are 99 and 49: -5 becomes 0, 150
    // becomes 99 and 999 becomes 49.
    EXPECT_EQ(roi.rect[0], QRect(QPoint(0, 10), QPoint(99, 49)));
    // A QRect is null when right is left - 1 and bottom is top - 1. Clamping the -1 corners to 0
    // would turn this unused patch into a rectangle of one pixel.
    EXPECT_TRUE(roi.rect[1].isNull());
    // Also null, but with a position, and its coordinates must come through unchanged.
    EXPECT_EQ(roi.rect[2], QRect(QPoint(30, 40), QPoint(29, 39)));
    EXPECT_EQ(roi.adjustMode, 1);
    EXPECT_FALSE(roi.enabled[0]); // fine mode selects patches one by one
}

TEST(TextDataStorage, RegionReadingRefusesMissingInputs)
{
    XMLDocument document;
    XMLElement *element = RoiElement(document, {"left: 1 top: 1 right: 2 botton: 2"});
    CALIB_ROI_S roi;
    EXPECT_FALSE(CTextDataStorage::LoadRoiFromXml(nullptr, element, 10, 10, true, nullptr));
    EXPECT_FALSE(CTextDataStorage::LoadRoiFromXml(&roi, nullptr, 10, 10, true, nullptr));
    // The width is a divisor when centres and sizes become fractions, so zero cannot be accepted.
    EXPECT_FALSE(CTextDataStorage::LoadRoiFromXml(&roi, element, 0, 10, true, nullptr));
    EXPECT_FALSE(CTextDataStorage::ParseRoiRectsFrom(&roi, nullptr, 10, 10, element->FindAttribute("RectSel0"), nullptr));
    // Without rectangles nothing changes.
    XMLDocument bare;
    XMLElement *empty = NewElement(bare);
    // This constructor takes position and size, unlike the corner points used elsewhere. The
    // element has no attributes at all, so the read succeeds and the rectangle stays.
    roi.rect[0] = QRect(1, 2, 3, 4);
    EXPECT_TRUE(CTextDataStorage::LoadRoiFromXml(&roi, empty, 10, 10, true, nullptr));
    EXPECT_EQ(roi.rect[0], QRect(1, 2, 3, 4));
}

TEST(TextDataStorage, RegionNumbersThatAreNoneFailTheReadAndLeaveTheRecord)
{
    // Each text replaces one good attribute of the element, so the remaining ones are readable.
    // 70000 is a whole number but is refused as well, being out of range for Coarse.
    const struct {
        const char *attribute;
        const char *text;
        const char *error;
    } cases[] = {
        {"Coarse", "fine", "E/Coarse: \"fine\" is not a whole number"},
        {"Coarse", "70000", "E/Coarse: \"70000\" is not a whole number"},
        {"SizeX", "wide", "E/SizeX: \"wide\" is not a"},
        {"SizeY", "nan", "E/SizeY: \"nan\" is not a"},
    };
    for (const auto &c : cases) {
        XMLDocument document;
        XMLElement *element = RoiElement(document, {"left: 1 top: 1 right: 2 botton: 2"});
        element->SetAttribute(c.attribute, c.text);
        CALIB_ROI_S roi;
        // These differ from the element's Coarse 0, SizeX 0.25 and SizeY 0.5, so taking even one
        // of the good attributes before the failure would be noticed.
        roi.adjustMode = 1;
        roi.patchSize = {0.125f, 0.125f};
        QString error;
        EXPECT_FALSE(CTextDataStorage::LoadRoiFromXml(&roi, element, 100, 100, true, &error)) << c.text;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        EXPECT_EQ(roi.adjustMode, 1) << c.text;
        EXPECT_EQ(roi.patchSize.x, 0.125f) << c.text;
        EXPECT_EQ(roi.patchSize.y, 0.125f) << c.text;
        EXPECT_FALSE(roi.set) << c.text;
        EXPECT_TRUE(roi.rect[0].isNull()) << c.text;
    }
}

TEST(TextDataStorage, FindXmlElementSearchesInDocumentOrder)
{
    XMLDocument document;
    // The first B lies deeper than the second, and the first C sits inside the second B. A search
    // that looked at the root's direct children first would return other elements.
    ASSERT_EQ(document.Parse("<Root><A><B id='1'/></A><B id='2'><C/></B><C id='3'/></Root>"), tinyxml2::XML_SUCCESS);
    const XMLElement *root = document.FirstChildElement();
    // The search includes the element it starts from.
    EXPECT_EQ(CTextDataStorage::FindXmlElement(root, QStringLiteral("Root")), root);
    EXPECT_STREQ(CTextDataStorage::FindXmlElement(root, QStringLiteral("B"))->Attribute("id"), "1");
    // The C found first is the nested one without an id, so a null attribute is the proof; a wrong
    // match would give "3".
    EXPECT_EQ(CTextDataStorage::FindXmlElement(root, QStringLiteral("C"))->Attribute("id"), nullptr);
    // Names are compared with their case, and a name that does not occur gives null.
    EXPECT_EQ(CTextDataStorage::FindXmlElement(root, QStringLiteral("b")), nullptr);
    EXPECT_EQ(CTextDataStorage::FindXmlElement(root, QStringLiteral("D")), nullptr);
    EXPECT_EQ(CTextDataStorage::FindXmlElement(nullptr, QStringLiteral("B")), nullptr);
}
