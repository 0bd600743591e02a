#pragma once

#include <QString>

class QGridLayout;
class QScrollArea;
class QWidget;

// The form the curve views share: a grid without spacing or margins holding a resizable scroll
// area, whose contents widget holds, in a second such grid, the widget "widget" whose grid
// "gridLayout" receives the view's rows. The names of the outer grids and of the contents widget
// differ from view to view.
struct TbxScrollFormNames
{
    QString outerLayout = QStringLiteral("gridLayout2");
    QString contents = QStringLiteral("scrollAreaWidgetContents");
    QString contentsLayout = QStringLiteral("gridLayout_2");
    QString inner = QStringLiteral("widget");
};

class TbxScrollForm
{
public:
    // Builds the form into view; the view is installed as event filter of the viewport.
    void Build(QWidget &view, const QString &objectName, const TbxScrollFormNames &names);

    QScrollArea *scrollArea = nullptr;
    QWidget *contents = nullptr;
    QWidget *inner = nullptr;
    QGridLayout *grid = nullptr;
};
