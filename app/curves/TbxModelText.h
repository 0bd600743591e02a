#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

// The comma-separated fields of a chart model text (empty pieces dropped). Texts that are no
// number read as 0; a missing optional field gives its default.
class TbxModelText
{
public:
    explicit TbxModelText(const QString &text);

    // True when each present field of reals is a finite number and each of integers a whole
    // number; else false, with the first refused field logged.
    bool CheckNumbers(std::initializer_list<int> reals, std::initializer_list<int> integers) const;

    int Count() const { return int(m_fields.size()); }
    QString Text(int index) const;
    double Real(int index) const;
    int Integer(int index) const;
    int Integer(int index, int missing) const;

private:
    bool Refuse(int index, const QString &kind) const;

    QString m_text;
    std::vector<QString> m_fields;
};
