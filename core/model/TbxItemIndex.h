#pragma once

#include <QHash>
#include <QString>

#include <vector>

class TbxRegItem;
class TbxRegPage;

// The items of the loaded pages by their path "<page>.<group>.<item>", built once the pages
// are built. A look-up gives what a search of the pages in order gives: the first page whose
// ID matches case-insensitively, in it the first group with that ID, in that the first item
// with that name.
class TbxItemIndex
{
public:
    void Build(const std::vector<TbxRegPage *> &pages);
    void Clear();
    // Whether the index was built from exactly these pages.
    bool Covers(const std::vector<TbxRegPage *> &pages) const;
    // The item of a path (nullptr if there is none); false when the index cannot tell: a page
    // ID outside ASCII, in the table or in the path, is left to the search of the pages.
    bool Find(const QString &path, TbxRegItem *&item) const;

private:
    static bool IsAscii(QStringView text);

    std::vector<TbxRegPage *> m_pages;
    bool m_asciiPages = false;
    // Keyed by the path as the pages spell it, and by the path with a lower-case page ID.
    QHash<QString, TbxRegItem *> m_exact;
    QHash<QString, TbxRegItem *> m_lower;
};
