/*
 * Builds the whole table as one XML string in memory while filling the ID, path and item lists in
 * the same loops, then writes it once to a file in the object's temporary folder. Structures are
 * written first, functions then group them by index, and the saved values close the document.
 * Everything happens in the constructor, and the contents depend on the shape alone, so equal
 * shapes give equal tables.
 */
#include "BenchTable.h"

#include <QByteArray>
#include <QFile>

BenchTable::Shape BenchTable::Compact(int structs, int u16Members)
{
    // Starts from the default shape, so structsPerFunction stays 10: 64 compact structures give 7
    // functions, the last holding 4.
    Shape compact;
    compact.structs = structs;
    compact.membersPerStruct = u16Members;
    compact.mixedMembers = false;
    compact.extras = false;
    return compact;
}

BenchTable::BenchTable()
    : BenchTable(Shape())
{
}

BenchTable::BenchTable(const Shape &tableShape)
    : shape(tableShape)
{
    QByteArray xml;
    // BENCH_POINT_S is the element type of astPoint. It has no address and is not added to
    // structIds, which lists the module structures only.
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tbx_XML VERSION=\"5.0\">\n<DEVICE>\n"
           "<PLATFORM>V8</PLATFORM><FULL_NAME>Bench</FULL_NAME><CODE_NAME>KV530</CODE_NAME>"
           "<SDK_VERSION>V1</SDK_VERSION>\n</DEVICE>\n<DEFINITIONS>\n<MACRO_DEF>\n"
           "<MACRO ID=\"BENCH_LEN\" VALUE=\"4096\"/>\n</MACRO_DEF>\n<ENUM_DEF>\n"
           "<ENUM ID=\"BENCH_MODE_E\"><ENUM_ITEM ID=\"MODE_A\"/><ENUM_ITEM ID=\"MODE_B\"/>"
           "<ENUM_ITEM ID=\"MODE_C\" VALUE=\"7\"/></ENUM>\n</ENUM_DEF>\n<STRUCT_DEF>\n"
           "<STRUCT ID=\"BENCH_POINT_S\"><MEMBER ID=\"s16X\" TYPE=\"OSAL_S16\" ACCESS=\"RW\"/>"
           "<MEMBER ID=\"s16Y\" TYPE=\"OSAL_S16\" ACCESS=\"RW\"/></STRUCT>\n";
    // Saved values are gathered beside the structures because their section comes after the
    // functions in the file.
    QByteArray saves;
    for (int s = 0; s < shape.structs; ++s) {
        const QByteArray id = "BENCH_MODULE_" + QByteArray::number(s) + "_S";
        structIds << QString::fromLatin1(id);
        xml += "<STRUCT ID=\"" + id + "\" ADDRESS=\"0x" + QByteArray::number(StructAddress(s), 16)
            + "\" COMMENT=\"module " + QByteArray::number(s) + "\">\n";
        // Keeps savePaths, the saved values and items in step, so items equals savePaths.size().
        // The default shape gives 96 + 2 + 8 = 106 per structure.
        auto addSave = [&](const QByteArray &name, const QByteArray &value) {
            const QByteArray savePath = id + '.' + name;
            savePaths << QString::fromLatin1(savePath);
            saves += "<SAVE_DATA PATH=\"" + savePath + "\" VALUE=\"" + value + "\"/>\n";
            ++items;
        };
        for (int m = 0; m < shape.membersPerStruct; ++m) {
            const QByteArray name = "u16Param" + QByteArray::number(m);
            // Without mixed members each one takes case 0; otherwise the kinds rotate, so m = 5 is
            // an 8-bit field.
            switch (shape.mixedMembers ? m % 4 : 0) {
            case 0:
                xml += "<MEMBER ID=\"" + name + "\" TYPE=\"OSAL_U16\" ACCESS=\"RW\" RANGE=\"[0,4095]\"/>\n";
                // The modulo keeps the value inside the declared range: m = 600 gives 4200 % 4096
                // = 104.
                addSave(name, QByteArray::number(m * 7 % 4096));
                break;
            case 1:
                xml += "<MEMBER ID=\"" + name + "\" TYPE=\"OSAL_U32\" ACCESS=\"RW\" BITS=\"8\"/>\n";
                addSave(name, QByteArray::number(m % 256));
                break;
            case 2:
                xml += "<MEMBER ID=\"" + name + "\" TYPE=\"OSAL_U32\" ACCESS=\"RW\" BITS=\"24\" TITLE=\"a|b\"/>\n";
                addSave(name, QByteArray::number(m * 1000));
                break;
            default:
                xml += "<MEMBER ID=\"" + name + "\" TYPE=\"BENCH_MODE_E\" ACCESS=\"RW\" COMMENT=\"mode\"/>\n";
                // 7 is the explicit value of MODE_C.
                addSave(name, "7");
                break;
            }
        }
        if (shape.extras) {
            // Lengths cycle through 2048, 3072 and 4096. COUNT is written in hexadecimal without a
            // prefix, so 2048 appears as 800.
            const int lutLength = 2048 + (s % 3) * 1024;
            xml += "<MEMBER ID=\"au16Lut\" TYPE=\"OSAL_U16\" ACCESS=\"RW\" COUNT=\""
                + QByteArray::number(lutLength, 16) + "\" RANGE=\"[0,65535]\"/>\n";
            QByteArray lut;
            for (int i = 0; i < lutLength; ++i) {
                if (i)
                    lut += ',';
                lut += QByteArray::number(i * 13 % 65536);
            }
            addSave("au16Lut", lut);
            xml += "<MEMBER ID=\"fGain\" TYPE=\"OSAL_FLOAT\" ACCESS=\"RW\" RANGE=\"[0,16]\"/>\n";
            addSave("fGain", "1.25");
            xml += "<MEMBER ID=\"astPoint\" TYPE=\"BENCH_POINT_S\" ACCESS=\"RW\" COUNT=\"4\"/>\n";
        }
        xml += "</STRUCT>\n";
        if (shape.extras) {
            for (int p = 0; p < 4; ++p) {
                // Gives 0, -1, -2 and -3, so signed values occur too.
                addSave("astPoint[" + QByteArray::number(p) + "].s16X", QByteArray::number(-p));
                addSave("astPoint[" + QByteArray::number(p) + "].s16Y", QByteArray::number(p));
            }
        }
    }
    xml += "</STRUCT_DEF>\n<REG_DEF/>\n</DEFINITIONS>\n<FUNCTIONS>\n";
    // At least 1, as a step of 0 would keep the loop below from ending.
    const int perFunction = qMax(1, shape.structsPerFunction);
    for (int f = 0; f * perFunction < shape.structs; ++f) {
        const QByteArray id = "Module " + QByteArray::number(f);
        functionIds << QString::fromLatin1(id);
        xml += "<FUNCTION ID=\"" + id + "\" TYPE=\"REG_API_MPI\"><CONTENTS>";
        // The upper bound cuts the last function short: 25 structures by tens end with 20 to 24.
        for (int s = f * perFunction; s < qMin(shape.structs, (f + 1) * perFunction); ++s)
            xml += "<CONTENT>BENCH_MODULE_" + QByteArray::number(s) + "_S</CONTENT>";
        xml += "</CONTENTS><PARAMETERS><PARAM KEY=\"View\" VALUE=\"Table\"/></PARAMETERS></FUNCTION>\n";
    }
    xml += "</FUNCTIONS>\n<SAVE_DATAS>\n" + saves + "</SAVE_DATAS>\n<LINKS/>\n</Tbx_XML>\n";

    path = dir.filePath(QStringLiteral("large.xml"));
    QFile file(path);
    // A failed folder, open or short write leaves m_valid false although path and the lists are
    // filled, so callers check IsValid() first.
    m_valid = dir.isValid() && file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
}
