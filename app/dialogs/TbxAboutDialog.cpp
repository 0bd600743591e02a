#include "dialogs/TbxAboutDialog.h"

#include "dialogs/TbxCalcLibraryTable.h"

#include "util/PathManager.h"

#include "OrbPlatform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QUrl>

#include <cstring>

namespace {

using VersionFn = int (*)(char *);
using VersionSizeFn = int (*)(char *, unsigned int);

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
    appFolder = PathManager::GetInstance()->GetRootPath();
    const QStringList files = QDir(appFolder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    int shown = 0;
    for (const QString &file : files) {
        if (!file.endsWith(OrbPlatform::LibrarySuffix(), Qt::CaseSensitive))
            continue;
        QString name;
        QString version;
        FindLibrary(file, name, version);
        if (!name.isEmpty())
            AddLibraryRow(shown++, name, version);
    }

    setWindowTitle(QStringLiteral("About Tunebench"));
    ui.toolName->setText(QStringLiteral("Tunebench"));
    ui.toolVersion->setText(QStringLiteral("V%1").arg(QCoreApplication::applicationVersion()));
    ui.compileTime->setText(
        QStringLiteral("Compile : %1 %2").arg(QLatin1String(__DATE__), QLatin1String(__TIME__)));
}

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

QString TbxAboutDialog::GetLibraryVersion(int row)
{
    const TbxCalcLibrary &entry = CALC_LIBRARY_TABLE[row];
    QLibrary library(appFolder + OrbPlatform::LibraryFileName(QLatin1String(entry.dllName)));
    if (!library.load())
        return QString();

    QFunctionPointer function = nullptr;
    if (entry.versionFunction[0] != '\0')
        function = library.resolve(entry.versionFunction);
    if (!function) {
        library.unload();
        return QStringLiteral("    null ver func");
    }

    char buffer[VERSION_BUFFER_SIZE] = {};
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
    const int column = (index % 2) * 2;
    ui.calLayout->addWidget(new QLabel(name, ui.groupBox), index / 2, column);
    ui.calLayout->addWidget(new QLabel(version, ui.groupBox), index / 2, column + 1);
}

void TbxAboutDialog::OnClickClose()
{
    done(0);
}

void TbxAboutDialog::OnGotoWeb()
{
    QDesktopServices::openUrl(QUrl(ui.linkWeb->text()));
}
