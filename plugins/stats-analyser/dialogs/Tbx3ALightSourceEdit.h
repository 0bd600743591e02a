#pragma once

class QDialog;
class QLineEdit;

namespace TUNEBENCH {

constexpr int LIGHT_GAIN_MAX = 4095;
constexpr int LIGHT_RADIUS_MAX = 255;

// Reads the edit as an integer (0 when it is not one), clamps it to 0..maximum, writes the value
// back and returns it.
int ClampEdit(QLineEdit *edit, int maximum);
// Runs the dialog modally through the dialog seam; true when it was accepted.
bool RunModal(QDialog *dialog);

} // namespace TUNEBENCH
