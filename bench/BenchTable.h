#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A generated Tbx table file in a temporary folder, with the IDs and save paths it holds.
// The default shape is the large table: 200 structures of about 100 items each, one look-up
// table member of a few thousand elements per structure, one function per ten structures and
// every item's saved value. The compact shape holds structures of OSAL_U16 members only, so
// that a structure of n members is a group of 2n bytes.
class BenchTable
{
public:
    struct Shape {
        int structs = 200;
        int membersPerStruct = 96;
        // Rotating member kinds (U16, 8- and 24-bit fields, enum); OSAL_U16 only when false.
        bool mixedMembers = true;
        // A look-up table, a gain and a nested array of 4 points per structure.
        bool extras = true;
        int structsPerFunction = 10;
    };

    static Shape Compact(int structs, int u16Members);

    BenchTable();
    explicit BenchTable(const Shape &shape);

    bool IsValid() const { return m_valid; }

    QTemporaryDir dir;
    QString path;
    QStringList structIds;   // in file order
    QStringList functionIds; // function i holds structures i * structsPerFunction onwards
    QStringList savePaths;   // "<structure>.<item>", one per item
    Shape shape;
    int items = 0;

    // Address of structure s.
    static quint32 StructAddress(int s) { return 0x1000u + quint32(s) * 0x100u; }

private:
    BenchTable(const BenchTable &) = delete;
    BenchTable &operator=(const BenchTable &) = delete;

    bool m_valid = false;
};
