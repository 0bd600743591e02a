/*
 * Lets the user list PNG masks, choose an output folder, convert the masks and compare each with
 * its YUV preview. The files and the folder live in the manager singleton; a table row number
 * doubles as the manager's item index, so both lists must change together. Init has to follow the
 * constructor, as it sets up the columns and fills the page from the manager. A conversion raises
 * the busy count and sets m_running; OnMaskConvertEnd undoes both when the manager's signal
 * arrives, or the destructor lowers the count if the page goes first.
 */
#include "mask/TbxStitchMaskConverterDlg.h"

#include "mask/TbxStitchMaskConverterManager.h"
#include "mask/TbxStitchMaskItem.h"
#include "shell/TbxStitchConstants.h"
#include "shell/TbxStitchToolsManager.h"

#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>

#include <vector>

namespace {

// Limits the whole list, not one import; the file dialog gets the same number.
constexpr quint32 kMaxFiles = 8;

TbxStitchMaskConverterManager *Manager() { return TbxStitchMaskConverterManager::GetInstance(); }

QPushButton *FixedButton(const char *text, const char *name)
{
    auto *button = new QPushButton(QString::fromLatin1(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(90, 20);
    return button;
}

QLabel *PictureLabel(const char *name)
{
    auto *label = new QLabel();
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumSize(400, 400);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(128, 128, 128));
    label->setPalette(palette);
    // Without this the label would not paint the grey Window colour set above.
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

TbxStitchMaskConverterDlg::TbxStitchMaskConverterDlg(QWidget *parent)
    : QWidget(parent)
{
    SetupForm();
    // The signal is emitted on a pool thread. The default connection type then queues the call, so
    // the slot runs on the page's own thread and may touch widgets.
    connect(Manager(), SIGNAL(MessageMaskConvertFinish(bool)), this, SLOT(OnMaskConvertEnd(bool)));
}

TbxStitchMaskConverterDlg::~TbxStitchMaskConverterDlg()
{
    // A conversion's end never reaches a deleted page: it gives the busy count back itself.
    if (m_running)
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
}

void TbxStitchMaskConverterDlg::SetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TbxStitchMaskConverterDlg"));
    setWindowTitle(QStringLiteral("TbxStitchMaskConverterDlg"));
    resize(906, 647);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);

    auto *row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(6);
    m_btnImport = FixedButton("Import File", "btnImport");
    row->addWidget(m_btnImport);
    auto *label = new QLabel(QStringLiteral("Export path:"));
    label->setObjectName(QStringLiteral("label"));
    label->setFixedSize(90, 20);
    label->setLayoutDirection(Qt::RightToLeft);
    row->addWidget(label);
    m_edPath = new QLineEdit();
    m_edPath->setObjectName(QStringLiteral("edPath"));
    // Not editable, so the folder changes only through Browse, which updates this text and the
    // manager together.
    m_edPath->setEnabled(false);
    row->addWidget(m_edPath);
    m_btnBrowse = FixedButton("Browse", "btnBrowse");
    row->addWidget(m_btnBrowse);
    m_btnConvert = FixedButton("Convert", "btnConvert");
    row->addWidget(m_btnConvert);
    grid->addLayout(row, 0, 0);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    m_labPngView = PictureLabel("labPngView");
    m_labYuvView = PictureLabel("labYuvView");
    splitter->addWidget(m_labPngView);
    splitter->addWidget(m_labYuvView);
    grid->addWidget(splitter, 1, 0);

    m_tableFile = new QTableWidget(this);
    m_tableFile->setObjectName(QStringLiteral("tableFile"));
    m_tableFile->setMinimumSize(800, 150);
    grid->addWidget(m_tableFile, 2, 0);
    // Connects the on_<object name>_<signal> slots to the children of that name, so renaming an
    // object such as btnImport cuts off its slot. It must stay last: the buttons are created
    // without a parent and become children of the page only when their row joins the grid.
    QMetaObject::connectSlotsByName(this);
}

// The manager outlives the page, so a page created anew shows the files and the folder chosen
// earlier.
bool TbxStitchMaskConverterDlg::Init()
{
    InitTable();
    m_edPath->setText(Manager()->GetOutputDir());
    RefreshTable();
    return true;
}

bool TbxStitchMaskConverterDlg::InitTable()
{
    m_tableFile->setColumnCount(2);
    m_tableFile->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Del")});
    m_tableFile->setColumnWidth(0, 400);
    m_tableFile->setColumnWidth(1, 60);
    m_tableFile->verticalHeader()->hide();
    m_tableFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    return true;
}

// The table stays enabled during a conversion, so rows can still be deleted; the manager converts
// copies of the paths for that reason.
void TbxStitchMaskConverterDlg::EnableControls(bool enable)
{
    m_btnImport->setEnabled(enable);
    m_btnBrowse->setEnabled(enable);
    m_btnConvert->setEnabled(enable);
}

// The row must already exist, or the items have no place in the table. The table takes ownership
// of both items and deletes those they replace.
void TbxStitchMaskConverterDlg::AddRow(int32_t row, const QString &name)
{
    m_tableFile->setItem(row, 0, new QTableWidgetItem(name));
    m_tableFile->setItem(row, 1, new QTableWidgetItem(style()->standardIcon(QStyle::SP_DialogDiscardButton), QString()));
}

void TbxStitchMaskConverterDlg::RefreshTable()
{
    const int32_t count = Manager()->GetCount();
    if (count <= 0)
        return;
    // Removes the cells but keeps the header labels that InitTable set; clear() would drop those
    // too.
    m_tableFile->clearContents();
    m_tableFile->setRowCount(count);
    for (int32_t i = 0; i < count; ++i)
        AddRow(i, Manager()->GetItem(i)->GetName());
    ShowItem(0);
    m_tableFile->viewport()->update();
}

// Fits the picture into the label without distortion: an image of 1920 x 960 in a label of 400 x
// 400 becomes 400 x 200. It scales from the full image each time, so repeated calls do not add up
// losses.
void TbxStitchMaskConverterDlg::ShowScaled(QLabel *label, const QImage &image)
{
    label->setPixmap(QPixmap::fromImage(image.scaled(label->size(), Qt::KeepAspectRatio)));
    label->repaint();
}

void TbxStitchMaskConverterDlg::ShowItem(int32_t row)
{
    if (row < 0 || row >= m_tableFile->rowCount())
        return;
    // Remembered so that OnMaskConvertEnd can show the same row again, now with its converted
    // mask.
    m_currentRow = row;
    m_tableFile->selectRow(row);
    TbxStitchMaskItem *item = Manager()->GetItem(row);
    if (!item)
        return;
    ShowScaled(m_labPngView, *item->GetImage());
    // A YUV picture the item already holds is used directly. Otherwise the preview is tried from
    // the output folder, and the right label changes only if that succeeds.
    if (!item->GetYuvImage()->isNull())
        ShowScaled(m_labYuvView, *item->GetYuvImage());
    else if (item->LoadYuvPreview(Manager()->GetOutputDir()))
        ShowScaled(m_labYuvView, *item->GetYuvImage());
}

// Removes the same index from the manager and the table, which keeps row numbers and item indices
// equal.
void TbxStitchMaskConverterDlg::DeleteRow(int32_t row)
{
    Manager()->RemoveFile(row);
    m_tableFile->removeRow(row);
    m_tableFile->viewport()->update();
    const int rows = m_tableFile->rowCount();
    // With no row left there is nothing to show. The old m_currentRow does no harm, since ShowItem
    // rejects a row at or above the row count.
    if (rows == 0) {
        m_labPngView->clear();
        m_labYuvView->clear();
        return;
    }
    // Shows the row that moved up into the gap, or the last one. Of three rows, deleting row 1
    // shows the new row 1, and deleting row 2 also shows row 1.
    ShowItem(row < rows ? row : rows - 1);
}

void TbxStitchMaskConverterDlg::on_btnImport_clicked()
{
    std::vector<QString> files;
    const int result = QFileDialogEx::CallMultiOpen(TbxStitch::kMaskSuffix, TbxStitch::kMaskFilter, files, kMaxFiles);
    if (result < 0) {
        TbxMessageBox::Information(QStringLiteral("Warning"), QStringLiteral("Failed to call file selection dialog!"),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // Only 1 means files were chosen; other results that are not negative end the import without a
    // message.
    if (result != 1)
        return;
    for (const QString &file : files) {
        // Tested before each file. With six files listed and four picked, two are added, then the
        // third finds a count of 8, shows the box and ends the loop.
        if (quint32(Manager()->GetCount()) >= kMaxFiles) {
            TbxMessageBox::Error(QStringLiteral("Warning"),
                                 QStringLiteral("You can add at most %1 files every time.").arg(kMaxFiles),
                                 QMessageBox::Ok, QMessageBox::NoButton, this);
            break;
        }
        // The first refused file ends the import: those added before it stay, those after it are
        // not tried. The refresh below then shows what was added.
        if (!Manager()->AddFile(file)) {
            TbxMessageBox::Error(QStringLiteral("Warning"), Manager()->GetErrorInfo(), QMessageBox::Ok,
                                 QMessageBox::NoButton, this);
            break;
        }
    }
    RefreshTable();
}

void TbxStitchMaskConverterDlg::on_btnBrowse_clicked()
{
    QString folder;
    if (QFileDialogEx::CallPickFolder(folder) != 1)
        return;
    m_edPath->setText(folder);
    Manager()->SetOutputDir(folder);
}

// The checks run in order and the first failure gives the text. The folder must be known to be set
// and present before output paths are built from it.
QString TbxStitchMaskConverterDlg::ConvertRefusal() const
{
    if (Manager()->GetCount() <= 0)
        return QStringLiteral("There is no png file to convert!");
    const QString folder = Manager()->GetOutputDir();
    if (folder.isEmpty())
        return QStringLiteral("The output director is nullptr!");
    if (!QDir(folder).exists())
        return QStringLiteral("The output director is invalid!");
    for (int32_t i = 0; i < Manager()->GetCount(); ++i) {
        // Joined exactly as StartConvert does it, so the length tested is that of the path the
        // worker will use. The worker would turn a path that does not fit into an empty name.
        const QString output = folder + QLatin1Char('/') + Manager()->GetItem(i)->GetYuvName();
        if (!TbxStitchMaskConverterManager::FitsNameBuffer(output))
            return QStringLiteral("The output path %1 is too long!").arg(output);
    }
    return QString();
}

void TbxStitchMaskConverterDlg::on_btnConvert_clicked()
{
    const QString refusal = ConvertRefusal();
    if (!refusal.isEmpty()) {
        TbxMessageBox::Error(QStringLiteral("Error"), refusal, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // Disabled buttons prevent a second conversion from this page. The busy count and the flag are
    // raised before the start, so the end finds them set however soon it comes.
    EnableControls(false);
    TbxStitchToolsManager::GetInstance()->IncreaseBusy();
    m_running = true;
    Manager()->StartConvert();
}

void TbxStitchMaskConverterDlg::on_tableFile_cellClicked(int row, int column)
{
    // One click in the Del column takes the mask off the list without asking.
    if (column == 1) {
        DeleteRow(row);
        if (row < m_tableFile->rowCount())
            m_tableFile->selectRow(row);
    } else if (column != 0) {
        m_tableFile->selectRow(row);
    }
}

void TbxStitchMaskConverterDlg::OnMaskConvertEnd(bool result)
{
    // The manager is shared, so its signal reaches a page that did not start the conversion as
    // well. The flag makes sure only the starting page lowers the busy count, and only once.
    if (m_running) {
        m_running = false;
        TbxStitchToolsManager::GetInstance()->DecreaseBusy();
    }
    // A closed window shows no message box, so a failure passes silently there.
    if (TbxWindowWork::IsWindowClosed(this)) {
        if (result)
            ShowItem(m_currentRow); // shown, without a word, when the window is opened again
    } else if (result) {
        ShowItem(m_currentRow);
        TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Convert successfully!"), QMessageBox::Ok,
                                   QMessageBox::NoButton, this);
    } else {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Convert failed!"), QMessageBox::Ok,
                             QMessageBox::NoButton, this);
    }
    // Reached from each branch, so the buttons also come back after a failure or in a closed
    // window.
    EnableControls(true);
}
