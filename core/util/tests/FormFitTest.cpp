#include "util/TbxFormFit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QRect kScreen(0, 0, 1366, 768);

} // namespace

TEST(FormFit, AWindowKeepsItsSizeWithinTheScreenAndIsCentredOverItsShell)
{
    QWidget shell;
    shell.setGeometry(300, 100, 601, 401);
    struct Case {
        QSize size;
        QRect placed;
    };
    const Case cases[] = {
        {QSize(400, 200), QRect(400, 200, 400, 200)},  // centred over the shell
        {QSize(1360, 1100), QRect(0, 0, 1360, 768)},   // too tall: as tall as the screen
        {QSize(1000, 600), QRect(100, 0, 1000, 600)},  // centred over the shell
        {QSize(2000, 900), QRect(0, 0, 1366, 768)},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.setMinimumSize(100, 100);
        window.resize(c.size);
        TbxFormFit::PlaceWindow(window, &shell, kScreen);
        EXPECT_EQ(window.geometry(), c.placed) << c.size.width() << " x " << c.size.height();
    }
}

TEST(FormFit, AWindowNearTheScreenEdgeMovesInside)
{
    QWidget shell;
    shell.setGeometry(1100, 600, 266, 168);
    QWidget window;
    window.resize(500, 300);
    TbxFormFit::PlaceWindow(window, &shell, kScreen);
    EXPECT_EQ(window.geometry(), QRect(866, 468, 500, 300));
}

TEST(FormFit, TextsGetTheWidthTheyNeedInsideAndOutsideLayouts)
{
    QWidget form;
    form.resize(600, 100);
    auto *loose = new QLabel(QStringLiteral("Maximum Re-projection Error:"), &form);
    loose->setGeometry(10, 10, 20, 16);
    auto *row = new QWidget(&form);
    row->setGeometry(0, 40, 600, 40);
    auto *layout = new QHBoxLayout(row);
    auto *box = new QCheckBox(QStringLiteral("Use the same option"));
    box->setMaximumSize(30, 16);
    layout->addWidget(box);
    auto *fixed = new QLabel(QStringLiteral("RefreshTime(ms):"));
    fixed->setFixedSize(20, 23);
    layout->addWidget(fixed);
    TbxFormFit::WidenToTexts(form);
    EXPECT_EQ(loose->width(), loose->sizeHint().width());
    EXPECT_GE(box->maximumWidth(), box->sizeHint().width());
    EXPECT_EQ(fixed->minimumWidth(), fixed->sizeHint().width());
    EXPECT_EQ(fixed->maximumWidth(), fixed->sizeHint().width());
}
