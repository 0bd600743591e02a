#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

// Writes small Tbx tables for the tests of the views: the device (code name and platform),
// structure groups with their members, and page functions with their contents and
// parameters. Each view's tests add their module's page to it.
class FixtureTable
{
public:
    struct Member
    {
        Member(const QString &memberId, const QString &memberType, const std::vector<quint32> &memberCount = {},
               const QString &memberRange = QString(), const QString &memberAccess = QStringLiteral("RW"))
            : id(memberId), type(memberType), count(memberCount), range(memberRange), access(memberAccess)
        {
        }

        QString id;
        QString type;           // "OSAL_U8", "OSAL_S16", ... or another structure's id
        std::vector<quint32> count; // elements per dimension; empty: one element
        QString range;          // empty: none; "[0,255]"
        QString access;
    };

    struct Function
    {
        QString id;
        QString module;         // empty: a register page (REG_API_MPI); else an EXTERNAL page
        std::vector<QString> contents;
        std::vector<std::pair<QString, QString>> parameters;
    };

    explicit FixtureTable(const QString &codeName = QStringLiteral("KV530"), const QString &platform = QString());

    // A structure definition; with an address it is a register group.
    FixtureTable &Struct(const QString &id, const QString &address, const std::vector<Member> &members);
    FixtureTable &Page(const Function &function);
    // A table macro (MACRO_DEF) of that name and value.
    FixtureTable &Macro(const QString &id, const QString &value);

    QByteArray Xml() const;
    // Writes the table; false when the file cannot be written.
    bool Write(const QString &path) const;

private:
    struct Structure
    {
        QString id;
        QString address;
        std::vector<Member> members;
    };

    QString m_codeName;
    QString m_platform;
    std::vector<Structure> m_structs;
    std::vector<Function> m_pages;
    std::vector<std::pair<QString, QString>> m_macros;
};
