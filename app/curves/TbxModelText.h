#pragma once

#include <QString>

#include <vector>

// The comma-separated fields of a chart model text (empty pieces dropped). Texts that are no
// number read as 0; a missing optional field gives its default.
class TbxModelText
{
public:
    explicit TbxModelText(const QString &text);

    int Count() const { return int(m_fields.size()); }
    QString Text(int index) const;
    double Real(int index) const;
    int Integer(int index) const;
    int Integer(int index, int missing) const;

private:
    std::vector<QString> m_fields;
};
