#pragma once

#include <QString>

#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

// The output geometry fields that the preview and tuning pages share, in their form's order:
// camera count, source size (display only), output size, projection, centre, fields of view and
// the two sets of rotations.
struct StitchGeometryFields {
    QLineEdit *edCamera = nullptr, *edSrcWidth = nullptr, *edSrcHeight = nullptr, *edDstWidth = nullptr,
              *edDstHeight = nullptr, *edCenterX = nullptr, *edCenterY = nullptr, *edFovX = nullptr,
              *edFovY = nullptr, *edOriYaw = nullptr, *edOriPitch = nullptr, *edOriRoll = nullptr, *edYaw = nullptr,
              *edPitch = nullptr, *edRoll = nullptr;
    QComboBox *cbPrjMode = nullptr;

    // Adds the caption and field rows to grid from row on; row ends after the last.
    void AddRows(QGridLayout *grid, QWidget *box, int &row);
    // The fields a run disables (all but the source size).
    std::vector<QWidget *> Editable() const;

    // The manager's values in the fields (its getters share their names).
    template <typename Manager>
    void Show(const Manager &manager) const;

private:
    void ShowValues(const int (&values)[15], int prjMode) const;
};

template <typename Manager>
void StitchGeometryFields::Show(const Manager &manager) const
{
    const int values[15] = {manager.GetCameraCount(), manager.GetSrcWidth(), manager.GetSrcHeight(), manager.GetDstWidth(),
                            manager.GetDstHeight(),   manager.GetCenterX(),  manager.GetCenterY(),   manager.GetFovX(),
                            manager.GetFovY(),        manager.GetOriYaw(),   manager.GetOriPitch(),  manager.GetOriRoll(),
                            manager.GetYaw(),         manager.GetPitch(),    manager.GetRoll()};
    ShowValues(values, manager.GetPrjMode());
}
