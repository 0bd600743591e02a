#pragma once

class QGridLayout;
class QHBoxLayout;
class QWidget;
class TbxRegFieldView;
class TbxRegItem;

// The row above the curve panel of the gamma and thermo forms: the widget "widget" with the box
// "horizontalLayout" holding "groupWid" (500 wide, at most 95 high, grid "gridParam") for the
// register rows, then the view's own controls, then an expanding spacer.
class TbxParamGroup
{
public:
    // Builds the row into the grid of parent at (0, 0).
    void Build(QWidget *parent, QGridLayout *grid);
    // Adds controls after the group; the spacer closes the row.
    void AddControls(QWidget *controls);
    void Finish();
    // Places a register row at (index, 0) of "gridParam" and shows it.
    void Place(TbxRegFieldView *row, int index);

    // A register row for the item, in parent and hidden until it is placed.
    static TbxRegFieldView *MakeRow(TbxRegItem *item, QWidget *parent);

    QWidget *widget = nullptr;
    QWidget *group = nullptr;

private:
    QHBoxLayout *m_row = nullptr;
    QGridLayout *m_params = nullptr;
};
