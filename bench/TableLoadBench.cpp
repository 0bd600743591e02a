// Load, save and look-ups on a large generated table, with the load time set against
// tinyxml2's bare parse of the same file.
//   tbx_table_bench [--benchmark_filter=...]
#include "xml/TbxCommTypes.h"
#include "xml/TbxXmlInstance.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kStructs = 200;
constexpr int kMembersPerStruct = 96; // plus a nested array of 4 points: 104 items per structure
constexpr int kLookUps = 10000;

// A table of kStructs structures of about 100 items each, one look-up table member of a few
// thousand elements per structure, one function per ten structures and every item's saved value.
struct LargeTable {
    QTemporaryDir dir;
    QString path;
    QStringList structIds;
    QStringList savePaths;
    int items = 0;

    LargeTable()
    {
        QByteArray xml;
        xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tbx_XML VERSION=\"5.0\">\n<DEVICE>\n"
               "<PLATFORM>V8</PLATFORM><FULL_NAME>Bench</FULL_NAME><CODE_NAME>KV530</CODE_NAME>"
               "<SDK_VERSION>V1</SDK_VERSION>\n</DEVICE>\n<DEFINITIONS>\n<MACRO_DEF>\n"
               "<MACRO ID=\"BENCH_LEN\" VALUE=\"4096\"/>\n</MACRO_DEF>\n<ENUM_DEF>\n"
               "<ENUM ID=\"BENCH_MODE_E\"><ENUM_ITEM ID=\"MODE_A\"/><ENUM_ITEM ID=\"MODE_B\"/>"
               "<ENUM_ITEM ID=\"MODE_C\" VALUE=\"7\"/></ENUM>\n</ENUM_DEF>\n<STRUCT_DEF>\n"
               "<STRUCT ID=\"BENCH_POINT_S\"><MEMBER ID=\"s16X\" TYPE=\"OSAL_S16\" ACCESS=\"RW\"/>"
               "<MEMBER ID=\"s16Y\" TYPE=\"OSAL_S16\" ACCESS=\"RW\"/></STRUCT>\n";
        QByteArray saves;
        for (int s = 0; s < kStructs; ++s) {
            const QByteArray id = "BENCH_MODULE_" + QByteArray::number(s) + "_S";
            structIds << QString::fromLatin1(id);
            xml += "<STRUCT ID=\"" + id + "\" ADDRESS=\"0x" + QByteArray::number(0x1000 + s * 0x100, 16)
                + "\" COMMENT=\"module " + QByteArray::number(s) + "\">\n";
            auto addSave = [&](const QByteArray &name, const QByteArray &value) {
                const QByteArray path = id + '.' + name;
                savePaths << QString::fromLatin1(path);
                saves += "<SAVE_DATA PATH=\"" + path + "\" VALUE=\"" + value + "\"/>\n";
                ++items;
            };
            for (int m = 0; m < kMembersPerStruct; ++m) {
                const QByteArray name = "u16Param" + QByteArray::number(m);
                switch (m % 4) {
                case 0:
                    xml += "<MEMBER ID=\"" + name + "\" TYPE=\"OSAL_U16\" ACCESS=\"RW\" RANGE=\"[0,4095]\"/>\n";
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
                    addSave(name, "7");
                    break;
                }
            }
            const int lutLength = 2048 + (s % 3) * 1024;
            xml += "<MEMBER ID=\"au16Lut\" TYPE=\"OSAL_U16\" ACCESS=\"RW\" COUNT=\"" + QByteArray::number(lutLength, 16)
                + "\" RANGE=\"[0,65535]\"/>\n";
            QByteArray lut;
            for (int i = 0; i < lutLength; ++i) {
                if (i)
                    lut += ',';
                lut += QByteArray::number(i * 13 % 65536);
            }
            addSave("au16Lut", lut);
            xml += "<MEMBER ID=\"fGain\" TYPE=\"OSAL_FLOAT\" ACCESS=\"RW\" RANGE=\"[0,16]\"/>\n";
            addSave("fGain", "1.25");
            xml += "<MEMBER ID=\"astPoint\" TYPE=\"BENCH_POINT_S\" ACCESS=\"RW\" COUNT=\"4\"/>\n</STRUCT>\n";
            for (int p = 0; p < 4; ++p) {
                addSave("astPoint[" + QByteArray::number(p) + "].s16X", QByteArray::number(-p));
                addSave("astPoint[" + QByteArray::number(p) + "].s16Y", QByteArray::number(p));
            }
        }
        xml += "</STRUCT_DEF>\n<REG_DEF/>\n</DEFINITIONS>\n<FUNCTIONS>\n";
        for (int f = 0; f < kStructs / 10; ++f) {
            xml += "<FUNCTION ID=\"Module " + QByteArray::number(f) + "\" TYPE=\"REG_API_MPI\"><CONTENTS>";
            for (int s = f * 10; s < f * 10 + 10; ++s)
                xml += "<CONTENT>BENCH_MODULE_" + QByteArray::number(s) + "_S</CONTENT>";
            xml += "</CONTENTS><PARAMETERS><PARAM KEY=\"View\" VALUE=\"Table\"/></PARAMETERS></FUNCTION>\n";
        }
        xml += "</FUNCTIONS>\n<SAVE_DATAS>\n" + saves + "</SAVE_DATAS>\n<LINKS/>\n</Tbx_XML>\n";

        path = dir.filePath(QStringLiteral("large.xml"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(xml);
    }
};

const LargeTable &Table()
{
    static const LargeTable table;
    return table;
}

double BareParseSeconds()
{
    static const double seconds = [] {
        const QByteArray local = QFile::encodeName(Table().path);
        std::vector<double> runs;
        for (int i = 0; i < 7; ++i) {
            const auto start = std::chrono::steady_clock::now();
            tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
            doc.LoadFile(local.constData());
            runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }();
    return seconds;
}

void BM_BareParse(benchmark::State &state)
{
    const QByteArray local = QFile::encodeName(Table().path);
    for (auto _ : state) {
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        benchmark::DoNotOptimize(doc.LoadFile(local.constData()));
    }
    state.counters["bytes"] = double(QFile(Table().path).size());
}

void BM_Load(benchmark::State &state)
{
    const LargeTable &table = Table();
    const double parse = BareParseSeconds();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TbxXmlInstance doc;
        if (!doc.LoadFromFile(table.path, 5, TbxComm::XML_TYPE_TBX))
            state.SkipWithError(qPrintable(doc.GetLastError()));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["structs"] = kStructs;
    state.counters["items"] = table.items;
    state.counters["x_bare_parse"] = total / double(state.iterations()) / parse;
}

void BM_Save(benchmark::State &state)
{
    const LargeTable &table = Table();
    TbxXmlInstance doc;
    if (!doc.LoadFromFile(table.path, 5, TbxComm::XML_TYPE_TBX))
        state.SkipWithError(qPrintable(doc.GetLastError()));
    const QString out = table.dir.filePath(QStringLiteral("saved.xml"));
    for (auto _ : state) {
        if (!doc.SaveToFile(out, TbxComm::XML_TYPE_TBX))
            state.SkipWithError(qPrintable(doc.GetLastError()));
    }
}

void BM_LookUps(benchmark::State &state)
{
    const LargeTable &table = Table();
    TbxXmlInstance doc;
    if (!doc.LoadFromFile(table.path, 5, TbxComm::XML_TYPE_TBX))
        state.SkipWithError(qPrintable(doc.GetLastError()));
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLookUps; ++i) {
            if (i % 2 == 0)
                found += doc.QueryDef(table.structIds[i % table.structIds.size()]) != nullptr;
            else
                found += !doc.QuerySaveData(table.savePaths[(i * 7919) % table.savePaths.size()]).isEmpty();
        }
        if (found != kLookUps)
            state.SkipWithError("a look-up failed");
    }
    state.counters["lookups"] = kLookUps;
}

} // namespace

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUps)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
