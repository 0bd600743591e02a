#pragma once

class QDialog;
class QLineEdit;
class QString;

namespace TUNEBENCH {

constexpr int LIGHT_GAIN_MAX = 4095;
constexpr int LIGHT_RADIUS_MAX = 255;

// Reads the edit as a whole number, clamps it to 0..maximum, writes the value back and returns
// it. A text that is no whole number shows kept again, with the "Error" box naming the field
// (name) and the range, and returns kept.
int ClampEdit(QLineEdit *edit, int maximum, int kept, const QString &name);
// Runs the dialog modally through the dialog seam; true when it was accepted.
bool RunModal(QDialog *dialog);

} // namespace TUNEBENCH
