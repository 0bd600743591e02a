#pragma once

#include <QByteArray>
#include <QString>

class BoardEmulator;
class TbxRegGroup;

// The table templates the program ships (Templates/<chip>/base.xml of the source tree), and
// what the emulated board holds of one of their groups.
namespace TemplateTable {

QString Path(const QString &chip);
// Resets the table manager and loads the chip's template; a failure fails the test with the
// manager's error.
bool Load(const QString &chip);
// The group of that page and structure in the loaded table; null (and a failure) when absent.
TbxRegGroup *Group(const QString &page, const QString &structure);
// The group's byte image as the model holds it.
QByteArray ModelImage(TbxRegGroup &group);
// The bytes the board holds at the group's write address, as many as the group spans.
QByteArray BoardImage(const BoardEmulator &board, const TbxRegGroup &group);

} // namespace TemplateTable
