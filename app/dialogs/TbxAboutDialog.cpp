/*
 * Fills the about box once, during construction. The application folder is scanned, a library file
 * that matches a row of CALC_LIBRARY_TABLE is loaded just long enough to ask for its version, and
 * a pair of labels is added for it. Only then are the texts fitted, since the fitting measures the
 * finished rows. Two members carry state between these steps: appFolder, needed to load a library,
 * and versionLabels, needed to shorten long versions afterwards.
 */
#include "dialogs/TbxAboutDialog.h"

#include "dialogs/TbxCalcLibraryTable.h"

#include "util/PathManager.h"
#include "util/TbxFormFit.h"

#include "OrbPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLibrary>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {

using VersionFn = int (*)(char *);
using VersionSizeFn = int (*)(char *, unsigned int);

// Room kept free beside the dialog on its screen for the window's frame.
constexpr int kScreenEdge = 16;

// text elided to width at the label's font and at the application font.
QString ElidedToWidth(const QLabel &label, const QString &text, int width)
{
    // The two fonts can cut the text at different places, so both results are made and the one
    // with fewer characters is kept.
    const QString own = label.fontMetrics().elidedText(text, Qt::ElideRight, width);
    const QString application = QFontMetrics(QApplication::font()).elidedText(text, Qt::ElideRight, width);
    return own.size() <= application.size() ? own : application;
}

// Moves every widget by offset.
void MoveAll(const QList<QWidget *> &widgets, const QPoint &offset)
{
    for (QWidget *widget : widgets)
        widget->move(widget->pos() + offset);
}

} // namespace

TbxAboutDialog::TbxAboutDialog(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    InitDialog();
    connect(ui.btnClose, SIGNAL(clicked()), this, SLOT(OnClickClose()));
    connect(ui.linkWeb, SIGNAL(clicked()), this, SLOT(OnGotoWeb()));
}

TbxAboutDialog::~TbxAboutDialog() = default;

void TbxAboutDialog::InitDialog()
{
    PathManager::GetInstance()->InitPaths();
    // Must be set before the loop: GetLibraryVersion joins this path and the file name with
    // nothing between them, so the path has to end in a separator.
    appFolder = PathManager::GetInstance()->GetRootPath();
    const QStringList files = QDir(appFolder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Counts recognised libraries only, so skipped files leave no gaps in the grid.
    int shown = 0;
    for (const QString &file : files) {
        if (!file.endsWith(OrbPlatform::LibrarySuffix(), Qt::CaseSensitive))
            continue;
        QString name;
        QString version;
        // An unknown file leaves name empty and gets no row; a known one that fails to load keeps
        // its name and is listed with an empty version.
        FindLibrary(file, name, version);
        if (!name.isEmpty())
            AddLibraryRow(shown++, name, version);
    }

    setWindowTitle(QStringLiteral("About Tunebench"));
    ui.toolName->setText(QStringLiteral("Tunebench"));
    ui.toolVersion->setText(QStringLiteral("V%1").arg(QCoreApplication::applicationVersion()));
    ui.compileTime->setText(
        QStringLiteral("Compile : %1 %2").arg(QLatin1String(__DATE__), QLatin1String(__TIME__)));
    FitTexts();
}

void TbxAboutDialog::FitTexts()
{
    // The order matters: widening changes the widths that the elision measures, and the elision
    // lowers the size hint that GrowGroupToRows grows the group to.
    TbxFormFit::WidenToTexts(*this);
    ElideVersionsBeyondScreen();
    PlaceLinkBelowNotice();
    GrowGroupToRows();
}

// Widest the group may become with the dialog still on its screen. With 1920 available pixels, the
// group at x 20 and 20 pixels right of it, this gives 1920 - 32 - 20 - 20 = 1848.
int TbxAboutDialog::GroupRoom() const
{
    // screenAt gives null when the dialog's centre lies on no screen.
    QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // QRect::right() is x + width - 1, hence the extra 1.
    const int rightMargin = width() - ui.groupBox->geometry().right() - 1;
    return screen->availableGeometry().width() - 2 * kScreenEdge - ui.groupBox->x() - rightMargin;
}

void TbxAboutDialog::ElideVersionsBeyondScreen()
{
    const int room = GroupRoom();
    for (QLabel *version : versionLabels) {
        // Measured anew for each label, because a version shortened earlier may already have made
        // the group fit.
        const int excess = ui.groupBox->minimumSizeHint().width() - room;
        if (excess <= 0)
            return;
        // A label no wider than the excess cannot absorb it alone and is left whole. With an
        // excess of 60, a 200 pixel label is cut to 140, while a 50 pixel one is passed over.
        const int width = std::max(version->minimumWidth(), version->sizeHint().width());
        if (width <= excess)
            continue;
        // The tooltip takes the text before it is elided; after setText the whole version would be
        // lost.
        version->setToolTip(version->text());
        version->setText(ElidedToWidth(*version, version->text(), width - excess));
        version->setMinimumWidth(width - excess);
        version->setMaximumWidth(width - excess);
    }
}

void TbxAboutDialog::PlaceLinkBelowNotice()
{
    // QRect::bottom() is y + height - 1, so adding 1 gives the first row below the notice. A
    // notice at y 40 with height 50 and a link at y 80 overlap by 89 + 1 - 80 = 10 pixels.
    const int overlap = ui.label_5->geometry().bottom() + 1 - ui.linkWeb->y();
    if (overlap <= 0)
        return;
    // Everything below the notice moves by the same amount and the dialog grows by it, which keeps
    // the spacing between these widgets.
    MoveAll({ui.linkWeb, ui.groupBox, ui.btnClose}, QPoint(0, overlap));
    resize(width(), height() + overlap);
}

void TbxAboutDialog::GrowGroupToRows()
{
    // expandedTo keeps the larger value in each direction, so the group never shrinks here and
    // growth is never negative.
    const QSize need = ui.groupBox->minimumSizeHint().expandedTo(ui.groupBox->size());
    const QSize growth = need - ui.groupBox->size();
    if (growth.isNull())
        return;
    ui.groupBox->resize(need);
    MoveAll({ui.btnClose}, QPoint(growth.width(), growth.height()));
    resize(size() + growth);
}

// Leaves name and version untouched when no table row matches, which the caller reads as unknown.
// The table's names are turned into platform file names first, and the comparison is
// case-sensitive.
void TbxAboutDialog::FindLibrary(QString fileName, QString &name, QString &version)
{
    for (int row = 0; row < CALC_LIBRARY_COUNT; ++row) {
        if (OrbPlatform::LibraryFileName(QLatin1String(CALC_LIBRARY_TABLE[row].dllName)) == fileName) {
            name = QLatin1String(CALC_LIBRARY_TABLE[row].displayName);
            version = GetLibraryVersion(row);
            return;
        }
    }
}

// Returns an empty text when the library does not load, a fixed placeholder when it has no version
// function, and otherwise the reported version behind leading spaces that set it off from the
// name.
QString TbxAboutDialog::GetLibraryVersion(int row)
{
    const TbxCalcLibrary &entry = CALC_LIBRARY_TABLE[row];
    QLibrary library(appFolder + OrbPlatform::LibraryFileName(QLatin1String(entry.dllName)));
    if (!library.load())
        return QString();

    QFunctionPointer function = nullptr;
    // Rows with an empty function name, such as the one for calcCgm.dll, skip the lookup and end
    // in the placeholder.
    if (entry.versionFunction[0] != '\0')
        function = library.resolve(entry.versionFunction);
    if (!function) {
        library.unload();
        return QStringLiteral("    null ver func");
    }

    // Zero-filled, so a function that writes nothing yields an empty version.
    char buffer[VERSION_BUFFER_SIZE] = {};
    // The cast is unchecked: takesBufferSize in the table has to match the signature the library
    // really exports.
    if (entry.takesBufferSize)
        reinterpret_cast<VersionSizeFn>(function)(buffer, VERSION_BUFFER_SIZE);
    else
        reinterpret_cast<VersionFn>(function)(buffer);
    library.unload();

    // The text ends at the first zero byte, and never runs past the buffer.
    buffer[VERSION_BUFFER_SIZE - 1] = '\0';
    const size_t length = strnlen(buffer, VERSION_BUFFER_SIZE - 1);
    return QStringLiteral("        ") + QString::fromLatin1(buffer, int(length));
}

void TbxAboutDialog::AddLibraryRow(int index, QString name, QString version)
{
    // Two libraries share a grid row, each taking a name and a version column: index 5 goes to row
    // 2, columns 2 and 3.
    const int column = (index % 2) * 2;
    ui.calLayout->addWidget(new QLabel(name, ui.groupBox), index / 2, column);
    auto *versionLabel = new QLabel(version, ui.groupBox);
    ui.calLayout->addWidget(versionLabel, index / 2, column + 1);
    versionLabels << versionLabel;
}

void TbxAboutDialog::OnClickClose()
{
    done(0);
}

void TbxAboutDialog::OnGotoWeb()
{
    // The link's visible text is itself the address that is opened, so changing the label changes
    // the target.
    QDesktopServices::openUrl(QUrl(ui.linkWeb->text()));
}
