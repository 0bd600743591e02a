#pragma once

#include "shell/ActionButton.h"

// Menu tool bar: saves the loaded table to a data file.
class TbxSaveAction : public ActionButton
{
    Q_OBJECT

public:
    explicit TbxSaveAction(QWidget *parent = nullptr);
    ~TbxSaveAction() override;

    // The proposed name of a saved table; stamp is the time as "yyyyMMddhhmmss".
    static QString ProposedFileName(const QString &fullName, const QString &sdkVersion, const QString &stamp);

public slots:
    void OnClickButton();
};
