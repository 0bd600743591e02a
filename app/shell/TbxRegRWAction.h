#pragma once

#include "shell/ActionButton.h"

#include <QString>

// Function tool bar: shows and hides the raw register editor; stays drawn pressed while shown.
class TbxRegRWAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxRegRWAction(QWidget *parent = nullptr);
    ~TbxRegRWAction() override;

    bool shown = false;
    QString normalStyle;

signals:
    void ShowRegEditor(bool show);

public slots:
    void OnClickButton();
};
