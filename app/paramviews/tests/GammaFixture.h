#pragma once

#include "ParamViewFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <cmath>
#include <memory>

// The tables of the gamma-family views: one group at GAMMA_ADDRESS with every item the views
// bind, and a linked group at LINK_ADDRESS.
namespace gamma_fixture {

using special_fixture::M;
using special_fixture::Params;

constexpr quint32 GAMMA_ADDRESS = 0x4000;
constexpr quint32 LINK_ADDRESS = 0x8000;
// Byte offset of the curve type in the group (after the 1025 gamma words).
constexpr int CURVE_TYPE_OFFSET = 2050;

const QString LINE_LOOK = QStringLiteral("17,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE");

inline FixtureTable Table(const QString &chip = QStringLiteral("KV530"), const QString &platform = QString())
{
    FixtureTable table(chip, platform);
    std::vector<M> members = {
        M{QStringLiteral("au16Gamma"), QStringLiteral("OSAL_U16"), {1025}, QStringLiteral("[0,4095]")},
        M{QStringLiteral("u8CurveType"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,3]")},
        M{QStringLiteral("u8Enable"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,1]")},
        M{QStringLiteral("u8Clip"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,255]")},
        M{QStringLiteral("u8Fusion"), QStringLiteral("OSAL_U8"), {}, QStringLiteral("[0,255]")},
        M{QStringLiteral("au16Short"), QStringLiteral("OSAL_U16"), {9}, QStringLiteral("[0,1023]")},
        M{QStringLiteral("au16Dehaze"), QStringLiteral("OSAL_U16"), {17}, QStringLiteral("[0,1023]")},
        M{QStringLiteral("au16Thermo"), QStringLiteral("OSAL_U16"), {201}, QStringLiteral("[0,1000]")},
        M{QStringLiteral("au16ThermoLong"), QStringLiteral("OSAL_U16"), {205}, QStringLiteral("[0,1000]")},
        M{QStringLiteral("au16ThermoUnit"), QStringLiteral("OSAL_U16"), {201}, QStringLiteral("[0,1]")},
        M{QStringLiteral("au32Pre"), QStringLiteral("OSAL_U32"), {257}, QStringLiteral("[0,1048575]")},
        M{QStringLiteral("au32One"), QStringLiteral("OSAL_U32"), {1}, QStringLiteral("[0,1048575]")},
        M{QStringLiteral("au32Three"), QStringLiteral("OSAL_U32"), {3}, QStringLiteral("[0,1048575]")},
        M{QStringLiteral("au32Ten"), QStringLiteral("OSAL_U32"), {10}, QStringLiteral("[0,1048575]")},
    };
    for (int i = 0; i < 4; ++i)
        members.push_back(
            M{QStringLiteral("au16L%1").arg(i), QStringLiteral("OSAL_U16"), {17}, QStringLiteral("[0,1023]")});
    table.Struct(QStringLiteral("GAMMA_S"), QStringLiteral("0x4000"), members);
    table.Struct(QStringLiteral("GAMMA_LINK_S"), QStringLiteral("0x8000"),
                 {M{QStringLiteral("u16Linked"), QStringLiteral("OSAL_U16"), {}, QStringLiteral("[0,65535]")}});
    return table;
}

// A table of the chip and platform with one page of that id and module.
inline FixtureTable TableWithPage(const QString &id, const QString &module, const Params &params,
                                  const QString &chip = QStringLiteral("KV530"), const QString &platform = QString())
{
    FixtureTable table = Table(chip, platform);
    table.Page({id, module, {QStringLiteral("GAMMA_S")}, params});
    table.Page({QStringLiteral("Linked"), QString(), {QStringLiteral("GAMMA_LINK_S")}, {}});
    return table;
}

// The view bound to the page as the page container binds it; null when it refuses the page.
template <typename View>
std::unique_ptr<View> BindView(TbxRegPage *page)
{
    auto view = std::make_unique<View>();
    if (!view->SetRegPage(page))
        return nullptr;
    view->SetTabIndex(0);
    view->InitConnections();
    return view;
}

// Types text into an edit and finishes the editing.
inline void Type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// Answers the save-type dialog with choice and the file dialog with path.
inline void ExportAs(DialogScript &script, const char *choice, const QString &path)
{
    script.Dialog([choice](QDialog *d) {
        d->findChild<QRadioButton *>(QLatin1String(choice))->setChecked(true);
        d->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    script.File(path);
}

// The words of a little-endian block.
inline quint32 WordAt(const QByteArray &block, int offset, int bytes)
{
    quint32 value = 0;
    for (int b = bytes - 1; b >= 0; --b)
        value = value << 8 | quint8(block[offset + b]);
    return value;
}

} // namespace gamma_fixture
