#pragma once

#include <QPushButton>
#include <QString>

// A tool-bar button that draws itself from bitmap resources and acts on release.
class ActionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ActionButton(QWidget *parent = nullptr);
    ~ActionButton() override;

    // The style sheet of a button drawn from ":/tunebench/res/ToolBar_<bitmap>.bmp" with its
    // hover and pressed variants and, when asked, the disabled one.
    static QString StyleSheet(const QString &bitmap, bool withDisabled);
};
