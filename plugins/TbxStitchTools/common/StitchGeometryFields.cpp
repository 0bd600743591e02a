/*
 * Creates the shared geometry rows, lists the fields to lock during a run and writes a manager's
 * values into them; AddRows has to run first, because the other two use the pointers it sets.
 */
#include "common/StitchGeometryFields.h"

#include "common/StitchPageSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

void StitchGeometryFields::AddRows(QGridLayout *grid, QWidget *box, int &row)
{
    // Captures row by reference, so each call moves the caller's counter on and the order of the
    // calls is the order on the form.
    const auto edit = [&](const char *caption, const char *name, bool enabled = true) {
        QLineEdit *field = TbxStitchPage::NewEdit(name, box, enabled);
        TbxStitchPage::AddRow(grid, row++, caption, field);
        return field;
    };
    edCamera = edit("Camera:", "edCamera");
    edSrcWidth = edit("SrcWidth:", "edSrcWidth", false);
    edSrcHeight = edit("SrcHeight:", "edSrcHeight", false);
    edDstWidth = edit("DstWidth:", "edDstWidth");
    edDstHeight = edit("DstHeight:", "edDstHeight");
    cbPrjMode = TbxStitchPage::NewCombo(
        "cbPrjMode", {QStringLiteral("Equirectangular"), QStringLiteral("Rectiliner"), QStringLiteral("Cylindrical")}, box);
    TbxStitchPage::AddRow(grid, row++, "PrjMode:", cbPrjMode);
    edCenterX = edit("CenterX:", "edCenterX");
    edCenterY = edit("CenterY:", "edCenterY");
    edFovX = edit("FOVX:", "edFovX");
    edFovY = edit("FOVY:", "edFovY");
    edOriYaw = edit("ORI Yaw:", "edOriYaw");
    edOriPitch = edit("ORI Pitch:", "edOriPitch");
    edOriRoll = edit("ORI Roll:", "edOriRoll");
    edYaw = edit("Yaw:", "edYaw");
    edPitch = edit("Pitch:", "edPitch");
    edRoll = edit("Roll:", "edRoll");
}

std::vector<QWidget *> StitchGeometryFields::Editable() const
{
    // The source sizes are left out because a caller that enables this list again after a run
    // would open them for typing.
    return {edCamera, edDstWidth, edDstHeight, cbPrjMode, edCenterX, edCenterY, edFovX,
            edFovY,   edOriYaw,   edOriPitch,  edOriRoll, edYaw,     edPitch,   edRoll};
}

void StitchGeometryFields::ShowValues(const int (&values)[15], int prjMode) const
{
    // Must keep the order of the values array in Show, since the two are matched by position
    // alone.
    QLineEdit *const fields[15] = {edCamera, edSrcWidth, edSrcHeight, edDstWidth, edDstHeight, edCenterX, edCenterY, edFovX,
                                   edFovY,   edOriYaw,   edOriPitch,  edOriRoll,  edYaw,       edPitch,   edRoll};
    for (int i = 0; i < 15; ++i)
        fields[i]->setText(QString::number(values[i]));
    // The mode is the item's position in AddRows: 0 is Equirectangular, 2 is Cylindrical.
    cbPrjMode->setCurrentIndex(prjMode);
}
