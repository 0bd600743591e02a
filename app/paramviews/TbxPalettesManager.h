#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

// One colour palette: a name and 256 (Y, U, V) entries, each 0 to 255.
struct TbxPalette
{
    static constexpr int ENTRIES = 256;

    QString name;
    std::vector<std::array<int, 3>> entries;
};

// A palette list; an entry may be null once its palette is released.
using TbxPaletteList = std::vector<std::unique_ptr<TbxPalette>>;

// Releases every palette of the list and sets its entry to null; the list keeps its length.
void DeletePalettes(TbxPaletteList &palettes);

// The palettes loaded from ".pal" files, shared by every colour palette view of the program.
class TbxPalettesManager
{
public:
    static constexpr int NUMBERS = TbxPalette::ENTRIES * 3;
    // Larger files are no palette.
    static constexpr qint64 MAX_FILE_BYTES = 1024 * 1024;

    virtual ~TbxPalettesManager();

    static TbxPalettesManager &GetInstance();

    int GetCount() const { return int(m_palettes.size()); }
    // Null for an index outside the list or a released entry.
    const TbxPalette *GetPalette(int index) const;
    // Reads one palette file and appends its palette; false, with error set, when it is none.
    bool LoadPaletteFile(const QString &path, QString &error);
    void RemovePalette(int index);
    // Releases every palette and empties the list.
    void Clear();

    TbxPaletteList &GetPalettes() { return m_palettes; }

    // Parses the text of a palette file; false, with error set, when it is none. Values beyond
    // 0 .. 255 are limited into it; note, when given, then says which and how many.
    static bool ParsePalette(const QString &text, TbxPalette &palette, QString &error, QString *note = nullptr);

private:
    TbxPaletteList m_palettes;
};
