#pragma once

class QDialog;
class QWidget;

// Runs a dialog of the colour matrix calibration modally through the dialog seam; true when
// it was accepted.
bool CCMRunModal(QDialog *dialog, QWidget *parent = nullptr);
