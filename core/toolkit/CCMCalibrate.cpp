/*
 * Binds a colour-matrix library at run time, so the program still starts when that library or its
 * Python is absent. The first GetInstance call runs the constructor, which loads, resolves and
 * starts everything in one pass through ResolveCCMFunc. A failed load leaves the function pointers
 * null, which CheckCCMFunc turns into false plus an error text. One application folder supplies
 * both the library path and the Python module path.
 */
#include "toolkit/CCMCalibrate.h"

#include "util/PathManager.h"
#include "util/TbxLogger.h"

#include "OrbPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

const char kLibraryName[] = "calcColorMatrix.dll";
const char kPythonFolder[] = "python39";

// The bytes of text as the inside of a single-quoted Python string literal.
QByteArray PythonStringBody(const QByteArray &text)
{
    QByteArray body;
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xc3 is negative and would pass the
        // control-character test below.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '\'') {
            body += '\\';
            body += c;
        } else if (c == '\n') {
            body += "\\n";
        } else if (c == '\r') {
            body += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Python's \x takes exactly two hex digits, so a tab (9) is padded to \x09.
            body += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            body += c; // UTF-8 sequences stay as they are: Python reads its source as UTF-8
        }
    }
    return body;
}

} // namespace

CCMCalibrate *CCMCalibrate::GetInstance()
{
    static CCMCalibrate instance;
    return &instance;
}

CCMCalibrate::CCMCalibrate()
{
    ResolveCCMFunc();
}

CCMCalibrate::~CCMCalibrate()
{
    // The interpreter is stopped only if ResolveCCMFunc got as far as starting it.
    if (CheckCCMFunc() && m_initialised)
        ccm_finalize();
}

bool CCMCalibrate::CheckCCMFunc()
{
    if (calc_ccm && ccm_initialize && ccm_finalize && manual_adjust_in && ccm_point2lab && ccm_lab2img)
        return true;
    // The same text covers a failed load and a missing symbol; the loader's own message goes only
    // to the log.
    m_errorInfo = QStringLiteral("Python is not installed or the Python version does not match.");
    return false;
}

const QString &CCMCalibrate::GetErrorInfo() const
{
    return m_errorInfo;
}

QString CCMCalibrate::ApplicationFolder()
{
    QString folder = PathManager::GetInstance()->GetRootPath();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QByteArray CCMCalibrate::StartupStatement(const QString &appFolder)
{
    QString folder = QDir::fromNativeSeparators(appFolder);
    // An empty folder gets no slash, so the path stays the relative "python39" instead of becoming
    // "/python39". The folder "C:/App" yields sys.path.append('C:/App/python39').
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return "sys.path.append('" + PythonStringBody(QFile::encodeName(folder + QLatin1String(kPythonFolder))) + "')";
}

void CCMCalibrate::ResolveCCMFunc()
{
    const QString appFolder = ApplicationFolder();
    if (!m_library.isLoaded()) {
        // By its full path beside the executable, with its symbols global: the extension
        // modules that its interpreter imports take the interpreter's symbols from the process.
        m_library.setFileName(appFolder + OrbPlatform::LibraryFileName(QLatin1String(kLibraryName)));
        m_library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
        if (!m_library.load()) {
            TbxLogger::getInstance()->AddLog(
                ORB_LOG_ERROR, QStringLiteral("load %1 failed! %2").arg(QLatin1String(kLibraryName), m_library.errorString()));
            return;
        }
    }
    // resolve returns null for a symbol it cannot find, so one check after all six is enough.
    calc_ccm = reinterpret_cast<calc_ccm_fn>(m_library.resolve("calc_ccm"));
    ccm_initialize = reinterpret_cast<ccm_initialize_fn>(m_library.resolve("ccm_initialize"));
    ccm_finalize = reinterpret_cast<ccm_finalize_fn>(m_library.resolve("ccm_finalize"));
    manual_adjust_in = reinterpret_cast<manual_adjust_in_fn>(m_library.resolve("manual_adjust_in"));
    ccm_point2lab = reinterpret_cast<ccm_point2lab_fn>(m_library.resolve("ccm_point2lab"));
    ccm_lab2img = reinterpret_cast<ccm_lab2img_fn>(m_library.resolve("ccm_lab2img"));
    if (!CheckCCMFunc())
        return;
    // The temporary byte array lives until this call returns, so the pointer is valid only during
    // it.
    ccm_initialize(StartupStatement(appFolder).constData());
    m_initialised = true;
}
