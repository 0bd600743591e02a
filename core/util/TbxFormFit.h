#pragma once

#include "TbxCoreExport.h"

#include <QList>

class QComboBox;
class QRect;
class QScrollArea;
class QTableView;
class QWidget;

// Forms laid out at fixed positions or by layouts: texts that need more room than the form gave
// them (other fonts, other metrics) get it; windows that fit the screen.
class TBXCORE_EXPORT TbxFormFit
{
public:
    // Gives every label, button, combo box, line edit and text box that is not edited the width
    // its text needs, and each table column the width of its header and cells: one that no layout
    // manages is widened, never beyond the right edge of its parent; one in a layout gets width
    // limits that let its layout give it that width.
    static void WidenToTexts(QWidget &form);

    // A table filled after its window was placed (results, matrices, records): its columns get
    // the width its header and cells now need, as WidenToTexts gives them when the window opens (a
    // table without a scroll bar across gets the width of its columns), and a table that shows
    // every row at once (allRows) the height of its header and rows, each row as high as its cells
    // need. Neither then hides or cuts a cell.
    static void FitTable(QTableView &table, bool allRows);

    // The width a column of a table needs to show its header and every cell whole.
    static int ColumnWidth(const QTableView &table, int column);

    // A list that grows downwards and shows its columns without a scroll bar across: the stretched
    // column takes the room the others leave, at least its width in widths, and elides a longer
    // text; every other column is as wide as its header and cells need, at least its width in
    // widths. The table is at least as wide as these columns.
    static void FitColumnsAcross(QTableView &table, int stretched, const QList<int> &widths);

    // Widgets placed at fixed positions right of texts that grew with their fonts: the widgets move
    // right together, so that they start gap pixels right of the texts' right end, and their
    // window grows by what they then pass its edge (keeping their margin to it).
    static void MoveRightOfTexts(const QList<QWidget *> &texts, const QList<QWidget *> &widgets, int gap);

    // The width a combo box needs to show any of its items in its field, at its own font and at
    // the application font.
    static int ComboWidth(const QComboBox &combo);

    // Lets widget's least size give way when its window needs more than the screen holds (a
    // picture view that zooms its picture to any size): the window then fits without scrolling.
    // Inner widgets give way before the ones around them; one whose giving way made the window
    // smaller by less than it gave gets the rest back.
    static void LetYield(QWidget &widget);

    // A scroll area (owned by parent) that shows page: it asks for the page's whole least size and
    // gives way (LetYield, after the widgets that yield inside the page) when its window needs
    // more than the screen holds; the page then scrolls inside it.
    static QScrollArea *ScrollYielding(QWidget &page, QWidget *parent);

    // A scroll area (owned by parent) for a page that asks, as its size hint, for the page's whole
    // size, while its least size stays small: a window grown to its hint (GrowToHint) shows the page
    // whole where the screen has room for it, and the page scrolls on a smaller screen.
    static QScrollArea *NewWholePageScroll(QWidget *parent);

    // Before a top-level window is placed: its texts fitted (WidenToTexts), it grows to its size
    // hint (as large as its largest page asks); PlaceWindow then bounds it by the screen.
    static void GrowToHint(QWidget &window);

    // Before a top-level window is shown: fits its texts (WidenToTexts), keeps its size as far as
    // available (the screen's free area) holds it with its frame (a main window whose layout
    // needs more, after the widgets that yield gave way, shows its central widget in a scroll
    // area), and centres it over the frame of
    // over (the middle of available without one), moved inside available where the centre would
    // put it off the screen.
    static void PlaceWindow(QWidget &window, const QWidget *over, const QRect &available);

    // A shown top-level window whose frame (as the window manager drew it) reaches outside
    // available: shrunk by what does not fit, never below its least size (a main window whose
    // layout needs more shows its central widget in a scroll area), and moved inside.
    static void FitFrame(QWidget &window, const QRect &available);

    // The window's frame is only known once the window manager has framed the shown window:
    // until then, every time the window is shown, moved or resized its frame is fitted into its
    // screen's free area (FitFrame). Later moves and sizes are the user's.
    static void KeepFrameOnScreen(QWidget &window);
};
