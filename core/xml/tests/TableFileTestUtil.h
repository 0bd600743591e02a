/*
 * Supports the table tests with byte-level file access and a text form of a loaded document.
 * DocumentText walks a TbxXmlInstance through its getters and flattens it into a QStringList, so
 * one EXPECT_EQ on two lists compares two loads, and a mismatch shows as readable lines. The file
 * helpers locate fixtures and hand out paths in a temporary folder, which lets a test save, reload
 * and compare raw bytes. Nothing here keeps state between calls except the folder owned by a
 * TempFiles object.
 */
#pragma once

#include "xml/TbxXmlDef.h"
#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlEnumItemDef.h"
#include "xml/TbxXmlFunction.h"
#include "xml/TbxXmlInstance.h"
#include "xml/TbxXmlLink.h"
#include "xml/TbxXmlMacroDef.h"
#include "xml/TbxXmlRegDef.h"
#include "xml/TbxXmlRegGroupDef.h"
#include "xml/TbxXmlStructDef.h"
#include "xml/TbxXmlStructMemberDef.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Lets gtest print a QString in a failed comparison and lets tests append one to an assertion with
// <<. It stands in the global namespace like QString itself, so argument-dependent lookup finds it
// from inside gtest's templates. The text comes out as UTF-8.
inline std::ostream &operator<<(std::ostream &os, const QString &text)
{
    return os << text.toStdString();
}

// A file that cannot be opened gives empty bytes, the same as an empty file. Callers that compare
// two saved files therefore assert first that both saves succeeded.
inline QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fixture table of core/xml/tests/data.
inline QString DataPath(const char *name)
{
    // TBX_TABLE_TEST_DATA has to be a macro that expands to a string literal, because it is joined
    // to "/" by literal concatenation. The name is read as Latin-1, so fixture names stay within
    // that set.
    return QStringLiteral(TBX_TABLE_TEST_DATA "/") + QLatin1String(name);
}

inline QByteArray DataBytes(const char *name)
{
    return ReadFileBytes(DataPath(name));
}

// Files written into a temporary folder of the test.
struct TempFiles {
    // QTemporaryDir deletes the folder with its contents when this object goes, so paths taken
    // from it must not outlive it. It also makes the struct non-copyable.
    QTemporaryDir dir;

    QString Path(const QString &name) const { return dir.filePath(name); }
    // Returns the full path of the written file. The open is checked with EXPECT because ASSERT
    // only works in functions returning void; a failure is recorded and the test goes on. The
    // QFile destructor flushes and closes, so the bytes are written out before the caller uses the
    // path.
    QString Write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    }
};

// Every field of a document, one line per record, so that two loads compare as a whole.
class DocumentText
{
public:
    // The order of the lines follows the document's own order, so a reordered definition counts as
    // a difference. Passing false leaves out the saved values, for tests that compare the
    // definitions alone and check the values another way.
    static QStringList Describe(const TbxXmlInstance &doc, bool withSaveDatas = true)
    {
        QStringList out;
        out << Line("device", {QString::number(doc.GetDevicePlatform()), doc.GetFullName(), doc.GetCodeName(),
                               doc.GetSDKVersion(), doc.GetCommProtocol(), QString::number(doc.GetDefaultRoute())});
        for (const auto &route : doc.GetRoutes())
            out << Line("route", {route.id, QString::number(route.number)});
        for (const auto &param : doc.GetParameters())
            out << Line("param", {param.key, param.value});
        for (const TbxXmlMacroDef *def : doc.GetMacroDefs())
            out << Line("macro", Common(def) << Num(def->GetValue()));
        for (const TbxXmlEnumDef *def : doc.GetEnumDefs()) {
            out << Line("enum", Common(def));
            // Child records follow their parent directly and carry a leading space in their kind,
            // so an item that moved to another enum changes the list even if its own fields are
            // the same.
            for (const TbxXmlEnumItemDef *item : def->GetItems())
                out << Line(" item", Common(item) << Num(item->GetValue()) << Flag(item->HasValue()));
        }
        for (const TbxXmlStructDef *def : doc.GetStructDefs()) {
            out << Line("struct", Common(def) << Hex(def->GetAddress()) << Hex(def->GetWriteAddress())
                                              << Flag(def->IsUnion()) << Flag(def->IsReadIngore())
                                              << Flag(def->IsWriteIngore()) << Num(def->GetSize())
                                              << Num(def->GetRadix()) << Flag(def->HasDisplayCalc())
                                              << Num(def->GetAlignment()));
            for (const TbxXmlStructMemberDef *m : def->GetMembers()) {
                // A member without a referenced definition gets an empty field, which keeps the
                // later fields in their places. For a reference only the ID is written, so the
                // walk does not descend into the other definition.
                out << Line(" member",
                            Common(m) << Num(m->GetType()) << (m->GetRefDef() ? m->GetRefDef()->GetID() : QString())
                                      << Num(m->GetBits()) << Num(m->GetAccessFlag()) << Num(m->GetRadix())
                                      << Counts(m->GetCounts()) << Counts(m->GetSDKCounts()) << m->GetRangeText()
                                      << m->GetRangeDepend() << Bounds(m->GetLowerBounds(), m->GetUpperBounds())
                                      << Num(m->GetIntBits()) << Num(m->GetFracBits()) << m->GetDisplayCalc()
                                      << m->GetDisplayReflect() << m->GetAdditional() << m->GetTitle()
                                      << Num(m->GetByteOffset()) << Num(m->GetBitOffset()));
            }
        }
        for (const TbxXmlRegGroupDef *def : doc.GetRegGroupDefs()) {
            out << Line("group", Common(def) << Num(def->GetSize()) << Num(def->GetRadix()));
            for (const TbxXmlRegDef *r : def->GetRegisters()) {
                out << Line(" register",
                            Common(r) << Counts(r->GetCounts()) << Hex(r->GetAddress()) << Num(r->GetAddressType())
                                      << Num(r->GetType()) << Num(r->GetLSB()) << Num(r->GetMSB())
                                      << Num(r->GetAccessFlag()) << r->GetRangeText() << Num(r->GetRadix())
                                      << Num(r->GetIntBits()) << Num(r->GetFracBits()) << Num(r->GetByteOffset())
                                      << Num(r->GetValue()) << Bounds(r->GetLowerBounds(), r->GetUpperBounds()));
            }
        }
        for (const TbxXmlFunction *f : doc.GetFunctions()) {
            out << Line("function", {f->GetID(), Num(f->GetType()), f->GetModule(), Num(f->GetImage()),
                                     Num(f->GetSelectedImage())});
            for (const QString &content : f->GetContents())
                out << Line(" content", {content});
            for (const auto &param : f->GetParameters())
                out << Line(" param", {param.first, param.second});
            // The types come last because their number varies; streaming one QStringList into
            // another appends its elements one by one.
            for (const auto &exported : f->GetExportStruts())
                out << Line(" export", QStringList{exported.name, exported.comment} << QStringList(
                                           exported.types.begin(), exported.types.end()));
        }
        for (const TbxXmlLink *link : doc.GetLinks()) {
            out << Line("link", QStringList{link->GetPublisherPath(), link->GetCondition(), link->GetSubscriberPath(),
                                            link->GetAction()}
                                    << QStringList(link->GetParams().begin(), link->GetParams().end()));
        }
        if (withSaveDatas) {
            for (auto it = doc.GetSaveDatas().cbegin(); it != doc.GetSaveDatas().cend(); ++it)
                out << Line("save", {it.key(), it.value()});
        }
        return out;
    }

private:
    static QString Line(const char *kind, const QStringList &fields)
    {
        // Line("route", {"a", "1"}) gives "route|a|1". Fields are not escaped, as the text is
        // meant for comparing and not for parsing back.
        return QLatin1String(kind) + QLatin1Char('|') + fields.join(QLatin1Char('|'));
    }
    static QStringList Common(const TbxXmlDef *def) { return {def->GetID(), def->GetAlias(), def->GetComment()}; }
    // Integers and flags widen to double here, which is exact up to 2^53, and FormatNumber writes
    // enough digits to tell neighbouring doubles apart.
    static QString Num(double value) { return TbxXmlDef::FormatNumber(value); }
    static QString Hex(quint32 value) { return QString::number(value, 16); }
    static QString Flag(bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); }
    // Dimensions are joined in decimal, {16, 2} giving "16,2", although the table's own text
    // writes them in hexadecimal. No dimensions give an empty field.
    static QString Counts(const std::vector<quint32> &counts)
    {
        QStringList parts;
        for (quint32 c : counts)
            parts << QString::number(c);
        return parts.join(QLatin1Char(','));
    }
    // Writes intervals in the notation of range texts: closed 0 to 10 and half-open 20 to 30
    // become "[0,10];[20,30)".
    static QString Bounds(const std::vector<TbxComm::RangeInfo> &lowers, const std::vector<TbxComm::RangeInfo> &uppers)
    {
        QStringList parts;
        // Bounds are paired by index, and stopping at the shorter list keeps both accesses within
        // range.
        for (size_t i = 0; i < lowers.size() && i < uppers.size(); ++i) {
            // The two-argument arg() fills %2 and %3 in one pass, so the inserted numbers are not
            // scanned again for place markers.
            parts << QStringLiteral("%1%2,%3%4")
                         .arg(lowers[i].closed ? '[' : '(')
                         .arg(Num(lowers[i].value), Num(uppers[i].value))
                         .arg(uppers[i].closed ? ']' : ')');
        }
        return parts.join(QLatin1Char(';'));
    }
};
