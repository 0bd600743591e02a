/*
 * Drives the TbxFormFit functions on real Qt widgets and checks the sizes and positions that
 * result. Placement tests pass a fixed screen rectangle and compare exact geometries or ask
 * whether the frame lies inside it. Text and table tests make widgets too narrow or too low on
 * purpose, call WidenToTexts or FitTable, and compare the result with what the style, the font
 * metrics or the size hints ask for. Where a result depends on a shown window or a finished
 * layout, events are processed or the layout is activated before the check.
 */
#include "util/TbxFormFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// The small screen is handed to the functions as a parameter, so the expected numbers don't depend
// on the monitor the tests run on. The keep-on-screen test is the exception: it reads the
// available area of the real screen.
const QRect kScreen(0, 0, 1366, 768);
const QRect kLargeScreen(0, 0, 1920, 1080);

// A shown widget whose frame tells the frame a window placed over it will get.
class Shell : public QWidget
{
public:
    // The widget has to be shown before it is used, because a window that was never shown has no
    // frame to measure. Its geometry is set first so that it appears at a known place.
    Shell()
    {
        setGeometry(100, 100, 300, 200);
        show();
    }
};

// Placement comes between setting the central widget and showing the window: PlaceWindow needs the
// content whose minimum size may exceed the screen, and the frame is only real after show. Events
// are processed last so that callers read settled geometry. The window takes ownership of the
// central widget.
void ShowPlaced(QMainWindow &window, QWidget *central, const Shell &shell, const QRect &screen)
{
    window.setCentralWidget(central);
    TbxFormFit::PlaceWindow(window, &shell, screen);
    window.show();
    QApplication::processEvents();
}

} // namespace

// The shell is never shown here, so no frame enters the sums and the expected rectangles are plain
// geometry.
TEST(FormFit, AWindowKeepsItsSizeWithinTheScreenAndIsCentredOverItsShell)
{
    QWidget shell;
    shell.setGeometry(300, 100, 601, 401);
    struct Case {
        QSize size;
        QRect placed;
    };
    // The shell's odd size makes the halves visible: for the first case x is 300 + (601 - 400) / 2
    // = 400.5, taken as 400, and y is 100 + (401 - 200) / 2 = 200.5, taken as 200. In the second
    // case centring would give a negative x, so the window starts at 0 and keeps its width of
    // 1360, while its height is cut from 1100 to 768.
    const Case cases[] = {
        {QSize(400, 200), QRect(400, 200, 400, 200)},  // centred over the shell
        {QSize(1360, 1100), QRect(0, 0, 1360, 768)},   // too tall: as tall as the screen
        {QSize(1000, 600), QRect(100, 0, 1000, 600)},  // centred over the shell
        {QSize(2000, 900), QRect(0, 0, 1366, 768)},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.setMinimumSize(100, 100);
        window.resize(c.size);
        TbxFormFit::PlaceWindow(window, &shell, kScreen);
        EXPECT_EQ(window.geometry(), c.placed) << c.size.width() << " x " << c.size.height();
    }
}

// Centring would put the window at x = 1233 - 250 = 983 and end it at 1483, past 1366. It is moved
// back instead of shrunk: x = 1366 - 500 = 866 and, in the same way, y = 768 - 300 = 468.
TEST(FormFit, AWindowNearTheScreenEdgeMovesInside)
{
    QWidget shell;
    shell.setGeometry(1100, 600, 266, 168);
    QWidget window;
    window.resize(500, 300);
    TbxFormFit::PlaceWindow(window, &shell, kScreen);
    EXPECT_EQ(window.geometry(), QRect(866, 468, 500, 300));
}

TEST(FormFit, AShownWindowsFrameIsFittedIntoTheScreen)
{
    struct Case {
        QRect geometry; // the window's own area, its frame around it
        QRect framed;   // the frame afterwards
    };
    // The expected values count on a frame 2 pixels wide on each side, so a 300 x 200 window has a
    // 304 x 204 frame. In the second case the frame is 1204 x 704, which leaves y = 768 - 704 =
    // 64; in the third it is 504 x 304, giving x = 1366 - 504 = 862 and y = 768 - 304 = 464.
    const Case cases[] = {
        {QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768)},    // as large as the screen: its frame does not fit
        {QRect(0, 300, 1200, 700), QRect(0, 64, 1204, 704)}, // bottom below the screen: moved up
        {QRect(1000, 500, 500, 300), QRect(862, 464, 504, 304)}, // beyond the right and bottom edges
        {QRect(-50, -20, 300, 200), QRect(0, 0, 304, 204)},
        {QRect(100, 100, 300, 200), QRect(98, 98, 304, 204)}, // inside: stays
    };
    for (const Case &c : cases) {
        QWidget window;
        window.setMinimumSize(100, 100);
        window.setGeometry(c.geometry);
        window.show();
        QApplication::processEvents();
        // Without a frame both rectangles would be equal and the expected numbers could not hold,
        // so the test stops here with a clear reason.
        ASSERT_NE(window.frameGeometry(), window.geometry()) << "the platform draws no frame";
        TbxFormFit::FitFrame(window, kScreen);
        EXPECT_EQ(window.frameGeometry(), c.framed) << c.geometry.x() << ", " << c.geometry.y();
    }
}

// The central widget insists on 1400 pixels, more than the 1366 the screen has, and was not told
// to yield. The window can then only shrink if something scrolls, so a QScrollArea must have taken
// the place of the central widget.
TEST(FormFit, AMainWindowTooLargeForTheScreenScrollsItsCentralWidget)
{
    QMainWindow window;
    auto *central = new QWidget();
    central->setMinimumSize(1400, 300);
    window.setCentralWidget(central);
    window.show();
    QApplication::processEvents();
    TbxFormFit::FitFrame(window, kScreen);
    EXPECT_TRUE(kScreen.contains(window.frameGeometry()));
    EXPECT_NE(qobject_cast<QScrollArea *>(window.centralWidget()), nullptr);
}

TEST(FormFit, AYieldingViewGivesWayOnASmallScreenAndKeepsItsSizeOnALargeOne)
{
    // One shell serves both rounds of the loop; each round builds a new window, because fitting
    // changes the minimum sizes of the widgets it works on.
    const Shell shell;
    for (const QRect &screen : {kScreen, kLargeScreen}) {
        QMainWindow window;
        auto *central = new QWidget();
        auto *layout = new QVBoxLayout(central);
        auto *button = new QCheckBox(QStringLiteral("Capture"));
        layout->addWidget(button);
        auto *view = new QWidget();
        // 801 pixels of height exceed the small screen's 768 before the check box and margins are
        // added, but fit into 1080. The width of 1151 fits both screens, so height alone decides
        // the outcome.
        view->setMinimumSize(1151, 801);
        // The view has to be marked before the window is placed, since placement is where minimum
        // sizes give way.
        TbxFormFit::LetYield(*view);
        layout->addWidget(view);
        ShowPlaced(window, central, shell, screen);
        EXPECT_TRUE(screen.contains(window.frameGeometry())) << screen.width();
        // With a view that can yield, the window must reach its size through that view; a
        // different central widget here would mean the whole window had been wrapped for
        // scrolling.
        EXPECT_EQ(window.centralWidget(), central) << "no scroll area around the whole window";
        if (screen == kLargeScreen)
            EXPECT_EQ(view->minimumSize(), QSize(1151, 801));
        else
            EXPECT_LT(view->minimumHeight(), 801);
    }
}

// A page in a yielding scroll area shows whole where the screen holds it; on a small screen its
// picture view gives way first, down to the controls beside it, and the page scrolls down by
// what the controls still need.
TEST(FormFit, APageScrollsInsideItsPlaceOnlyWhereTheScreenIsTooSmall)
{
    const Shell shell;
    for (const QRect &screen : {kScreen, kLargeScreen}) {
        QMainWindow window;
        auto *central = new QWidget();
        auto *layout = new QVBoxLayout(central);
        auto *page = new QWidget();
        auto *row = new QHBoxLayout(page);
        auto *controls = new QWidget();
        // The three heights fix the outcome: the controls' 850 already exceed 768, so the page
        // must scroll on the small screen, while the view's 950 plus label and margins still fit
        // into 1080.
        controls->setMinimumSize(300, 850);
        row->addWidget(controls);
        auto *view = new QWidget();
        view->setMinimumSize(700, 950);
        TbxFormFit::LetYield(*view);
        row->addWidget(view);
        // The returned area, not the page, goes into the layout. The label is added below it,
        // outside the scrolled part.
        QScrollArea *scroll = TbxFormFit::ScrollYielding(*page, central);
        layout->addWidget(scroll);
        auto *status = new QLabel(QStringLiteral("Ready."));
        layout->addWidget(status);
        ShowPlaced(window, central, shell, screen);
        const std::string where = std::to_string(screen.width());
        EXPECT_TRUE(screen.contains(window.frameGeometry())) << where;
        EXPECT_EQ(window.centralWidget(), central) << where;
        // A maximum of 0 means the scroll bar has no range, so nothing is hidden sideways on
        // either screen.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << where;
        if (screen == kLargeScreen) {
            EXPECT_EQ(view->minimumHeight(), 950);
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the whole page shows";
        } else {
            // The view shrinks from 950 to 850 and no further: below the height of its neighbour
            // the row would get no lower, so a smaller picture would gain nothing.
            EXPECT_EQ(view->minimumHeight(), 850) << "as tall as the controls beside it";
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
            // The page may be no taller than its minimum hint, which now follows the 850 of the
            // controls; a page still laid out for 950 would scroll too far.
            EXPECT_EQ(page->height(), page->minimumSizeHint().height()) << "scrolls by what the controls need";
        }
    }
}

TEST(FormFit, AKeptWindowIsFittedOnceItIsFramed)
{
    QWidget window;
    const QRect available = window.screen()->availableGeometry();
    // The window starts 100 pixels larger than the available area in both directions, so it can
    // end up inside only if it was really fitted.
    window.resize(available.size() + QSize(100, 100));
    // This is called before show, when no frame exists yet; the fitting has to happen by itself
    // once events bring the frame.
    TbxFormFit::KeepFrameOnScreen(window);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(window.frameGeometry()));
    // Once framed and fitted, where the user puts it is left alone.
    window.move(available.right() - 10, available.top());
    QApplication::processEvents();
    // The move leaves little more than 10 pixels of the window on the screen. A fit that ran again
    // on later events would pull it back and change x.
    EXPECT_EQ(window.pos().x(), available.right() - 10);
}

// Three ways of being too narrow are covered: a label with a set geometry outside a layout, a
// check box capped by its maximum width, and a label with a fixed size. The fixed one must have
// both limits raised to the hint, so it stays fixed at the new width.
TEST(FormFit, TextsGetTheWidthTheyNeedInsideAndOutsideLayouts)
{
    QWidget form;
    form.resize(600, 100);
    auto *loose = new QLabel(QStringLiteral("Maximum Re-projection Error:"), &form);
    loose->setGeometry(10, 10, 20, 16);
    auto *row = new QWidget(&form);
    row->setGeometry(0, 40, 600, 40);
    auto *layout = new QHBoxLayout(row);
    auto *box = new QCheckBox(QStringLiteral("Use the same option"));
    box->setMaximumSize(30, 16);
    layout->addWidget(box);
    auto *fixed = new QLabel(QStringLiteral("RefreshTime(ms):"));
    fixed->setFixedSize(20, 23);
    layout->addWidget(fixed);
    TbxFormFit::WidenToTexts(form);
    EXPECT_EQ(loose->width(), loose->sizeHint().width());
    EXPECT_GE(box->maximumWidth(), box->sizeHint().width());
    EXPECT_EQ(fixed->minimumWidth(), fixed->sizeHint().width());
    EXPECT_EQ(fixed->maximumWidth(), fixed->sizeHint().width());
}

// A line edit shows its text without scrolling, a table its headers and cells in their columns
// (one the program sized and stretched ones), a text box that is not edited its lines without
// scrolling sideways, wherever the form made them narrower.
TEST(FormFit, LineEditsTablesAndTextBoxesGetTheWidthOfTheirTexts)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new QLineEdit(QStringLiteral("Size: 1920 x 1080, Data width: 12bits, Components: RGGB"));
    auto *row = new QHBoxLayout();
    row->addWidget(edit);
    row->addWidget(new QLabel(QStringLiteral("Frame:")));
    layout->addLayout(row);
    auto *sized = new QTableWidget(1, 2);
    sized->setHorizontalHeaderLabels({QStringLiteral("Del"), QStringLiteral("Group")});
    // The width is set by hand to less than the word Group needs, which stands for a column the
    // program sized itself.
    sized->setColumnWidth(1, 10);
    auto *stretched = new QTableWidget(1, 3);
    stretched->horizontalHeader()->hide();
    // Stretched columns share the viewport's width and can't be widened one by one, so the table
    // itself has to become wider for its cells to fit.
    stretched->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int c = 0; c < 3; ++c)
        stretched->setItem(0, c, new QTableWidgetItem(QStringLiteral("-0.34410000")));
    auto *box = new QTextEdit();
    box->setEnabled(false);
    box->setFixedSize(60, 80);
    // Preformatted text does not wrap, so in a box that is too narrow it needs a horizontal scroll
    // range. The box is disabled above, which makes it one that is not edited.
    box->setHtml(QStringLiteral("<pre>Mouse Wheel:  Zoon in/out</pre>"));
    // The cap of 80 pixels applies to all three widgets and has to be lifted by WidenToTexts; for
    // the text box it replaces only the maximum, and its minimum stays at 60.
    for (QWidget *w : {static_cast<QWidget *>(sized), static_cast<QWidget *>(stretched), static_cast<QWidget *>(box)}) {
        w->setMaximumWidth(80);
        layout->addWidget(w);
    }
    form.resize(100, 400);
    TbxFormFit::WidenToTexts(form);
    form.show();
    QApplication::processEvents();

    // With the cursor at the end, a field that is too short scrolls its text to the left. The
    // position under a point just inside the left edge is then greater than 0, which the check
    // below detects.
    edit->end(false);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, nullptr, edit);
    EXPECT_EQ(edit->cursorPositionAt(QPoint(contents.left() + 2, edit->height() / 2)), 0) << "scrolled";
    EXPECT_GE(sized->horizontalHeader()->sectionSize(1), sized->horizontalHeader()->sectionSizeHint(1));
    for (int c = 0; c < 3; ++c) {
        const QModelIndex cell = stretched->model()->index(0, c);
        QStyleOptionViewItem option;
        option.initFrom(stretched->viewport());
        EXPECT_GE(stretched->visualRect(cell).width(), stretched->itemDelegate()->sizeHint(option, cell).width()) << c;
    }
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
}

// A QFont carries either a pixel size or a point size, and the other one reads as -1, so the one
// in use must be scaled. Pixel sizes are cut to whole numbers: 13 * 3 / 4 gives 9.
QFont Smaller(QFont font)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * 3 / 4);
    else
        font.setPointSizeF(font.pointSizeF() * 0.75);
    return font;
}

// Combo boxes take the width of their widest item, labels the height of their lines, wherever
// the form fixed them smaller, at the application font as at their own.
TEST(FormFit, CombosAndLabelsGetTheRoomOfTheirTextsAtEitherFont)
{
    const QString longest = QStringLiteral("Equirectangular");
    const QString lines = QStringLiteral("Use LEFT MOUSE BUTTON to cut the ROI.\nYou can zoom in/out.");
    struct Case {
        const char *what;
        bool laidOut;
        QFont font;
    };
    const Case cases[] = {
        {"in a layout", true, QApplication::font()},
        {"at fixed positions", false, QApplication::font()},
        {"in a smaller font", true, Smaller(QApplication::font())},
    };
    for (const Case &c : cases) {
        QWidget form;
        form.resize(600, 300);
        auto *combo = new QComboBox(&form);
        combo->addItems({QStringLiteral("Rectilinear"), longest});
        combo->setFixedSize(40, 23);
        auto *heading = new QLabel(QStringLiteral("[Gain Params]:"), &form);
        heading->setFixedSize(192, 4);
        auto *hint = new QLabel(lines, &form);
        hint->setMaximumHeight(10);
        // The fonts are set before WidenToTexts runs, as the sizes it computes depend on them.
        for (QWidget *w : {static_cast<QWidget *>(combo), static_cast<QWidget *>(heading), static_cast<QWidget *>(hint)})
            w->setFont(c.font);
        if (c.laidOut) {
            auto *layout = new QVBoxLayout(&form);
            layout->addWidget(combo);
            layout->addWidget(heading);
            layout->addWidget(hint);
        } else {
            combo->move(10, 10);
            heading->move(10, 50);
            hint->move(10, 80);
        }
        // The form is never shown, so no event would run its layout; activating it by hand gives
        // the widgets the geometry that the checks read. At fixed positions there is no layout to
        // run.
        TbxFormFit::WidenToTexts(form);
        if (form.layout())
            form.layout()->activate();
        // Room is measured with the application font in all three cases, so a widget with the
        // smaller font must still be large enough for its text at the application font.
        const QFontMetrics application(QApplication::font());
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style is asked for the text field alone, because the arrow and frame take part of
        // the combo box's width and the full width would prove too little.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        EXPECT_GE(field.width(), application.horizontalAdvance(longest)) << c.what;
        EXPECT_EQ(combo->height(), 23) << c.what; // the height stays the style's
        EXPECT_GE(heading->height(), application.height()) << c.what;
        EXPECT_GE(heading->width(), 192) << c.what;
        // Two lines of text need one font height plus one line spacing, far more than the maximum
        // of 10 set above.
        EXPECT_GE(hint->height(), application.height() + application.lineSpacing()) << c.what;
    }
}

// A table filled after its window was shown: its columns get the width of its new cells (a fixed
// column and stretched ones alike), and a matrix that shows every row gets the height of its rows.
TEST(FormFit, ATableFilledLaterShowsEveryCellWhole)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *list = new QTableWidget(2, 3, &window);
    auto *matrix = new QTableWidget(3, 3, &window);
    layout->addWidget(list);
    layout->addWidget(matrix);
    for (int column = 0; column < 3; ++column)
        list->setColumnWidth(column, 30);
    matrix->horizontalHeader()->hide();
    matrix->verticalHeader()->hide();
    matrix->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // 40 pixels are too low for three rows, so the matrix can show them all only if FitTable lifts
    // this limit.
    matrix->setMaximumHeight(40);
    window.resize(200, 150);
    window.show();
    QApplication::processEvents();

    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            matrix->setItem(row, column, new QTableWidgetItem(QStringLiteral("-1234.5678")));
            if (row < 2)
                list->setItem(row, column, new QTableWidgetItem(QStringLiteral("1920x1080 (12 bits)")));
        }
    }
    // Both calls come after the cells are filled, since the needed widths are taken from the
    // contents. The second argument is true for the matrix, which must show all its rows, and
    // false for the list.
    TbxFormFit::FitTable(*list, false);
    TbxFormFit::FitTable(*matrix, true);
    window.adjustSize();
    QApplication::processEvents();

    // QTableView overrides the size hint functions as protected, while they are public in
    // QAbstractItemView; the base references make the calls possible.
    const QAbstractItemView &listView = *list;
    const QAbstractItemView &matrixView = *matrix;
    for (int column = 0; column < 3; ++column) {
        EXPECT_GE(list->columnWidth(column), listView.sizeHintForColumn(column)) << column;
        EXPECT_GE(matrix->columnWidth(column), matrixView.sizeHintForColumn(column)) << column;
    }
    const QRect port = matrix->viewport()->rect();
    for (int row = 0; row < 3; ++row) {
        // The cell of the last column is taken in each row, so containment covers the right edge
        // of the table as well as its bottom.
        const QRect cell = matrix->visualRect(matrix->model()->index(row, 2));
        EXPECT_TRUE(port.contains(cell)) << row << ": " << cell.y() << " + " << cell.height() << " in " << port.height();
        EXPECT_GE(cell.height(), matrixView.sizeHintForRow(row)) << row;
    }
}

// A table without a scroll bar across is as wide as its columns and its row header, the header
// counted at its least width where that is wider than its numbers: no column then scrolls.
TEST(FormFit, ATableWithoutABarAcrossShowsEveryColumnBesideAWideRowHeader)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *table = new QTableWidget(1, 6, &window);
    layout->addWidget(table);
    // The stretch competes with the table for spare width, so the table has to ask for the width
    // it needs by itself.
    layout->addStretch(1);
    // With the bar off, a column outside the viewport would have no bar to reach it by.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header is made 40 pixels wider than its numbers need. A width computed from the header's
    // size hint alone would come out 40 pixels short and cut the last column.
    table->verticalHeader()->setMinimumWidth(table->verticalHeader()->sizeHint().width() + 40);
    for (int column = 0; column < 6; ++column)
        table->setItem(0, column, new QTableWidgetItem(QStringLiteral("-1234.5678")));
    window.resize(100, 150);
    window.show();
    QApplication::processEvents();

    TbxFormFit::FitTable(*table, false);
    window.adjustSize();
    QApplication::processEvents();

    const QRect port = table->viewport()->rect();
    for (int column = 0; column < 6; ++column) {
        const QRect cell = table->visualRect(table->model()->index(0, column));
        EXPECT_TRUE(port.contains(cell)) << column << ": " << cell.x() << " + " << cell.width() << " in "
                                         << port.width();
    }
}
