/*
 * Declares one static method per kind of modal message box, so that callers need neither a
 * QMessageBox object nor the seam behind it. The four signatures are the same, so one function
 * pointer type fits them all; that type carries no default arguments, and calls through it pass
 * all five.
 */
#pragma once

#include "TbxCoreExport.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// Modal message boxes with the standard buttons, run through TbxDialogSeam.
// Each returns the button that closed the box.
class TBXCORE_EXPORT TbxMessageBox
{
public:
    static QMessageBox::StandardButton Information(const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                                   QWidget *parent = nullptr);
    static QMessageBox::StandardButton Warning(const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                               QWidget *parent = nullptr);
    static QMessageBox::StandardButton Error(const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                             QWidget *parent = nullptr);
    // Unlike the other three, it offers Yes and No when the caller names no buttons, so the caller
    // has to compare the result, for example with QMessageBox::Yes, to learn the decision.
    static QMessageBox::StandardButton Question(const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                                QWidget *parent = nullptr);
};
