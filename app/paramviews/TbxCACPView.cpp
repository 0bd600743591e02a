/*
 * Lets the user load palette files, pick one from a list and write its entries to the Y, U and V
 * items of the register page, with a colour bar as preview. Loaded palettes live in the shared
 * TbxPalettesManager; the view keeps just the colours of the bar. Browsing and clicking a row both
 * end in ApplyPalette, which writes the items and rebuilds the colours, and the slots then
 * repaint. Row 0 of the list is a header, so palette i sits in row i + 1 everywhere.
 */
#include "paramviews/TbxCACPView.h"

#include "paramviews/TbxPalettesManager.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"

#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int PLATFORM_KEY_ROWS = 3;

// Palette item keys by device platform: Y, U and V.
const QString CACP_LUT_Y_KEYS[PLATFORM_KEY_ROWS] = {QStringLiteral("CPLutY"), QStringLiteral("cp_lut_y"), QString()};
const QString CACP_LUT_U_KEYS[PLATFORM_KEY_ROWS] = {QStringLiteral("CPLutU"), QStringLiteral("cp_lut_u"), QString()};
const QString CACP_LUT_V_KEYS[PLATFORM_KEY_ROWS] = {QStringLiteral("CPLutV"), QStringLiteral("cp_lut_v"), QString()};

const QString PALETTE_FILE_FILTER = QStringLiteral("Palette Files (*.pal)");
const QString PALETTE_FILE_SUFFIX = QStringLiteral(".pal");

const QString LIST_HEADER = QStringLiteral("                ColorPalette");
const QString ERROR_TITLE = QStringLiteral("Error");
const QString APP_TITLE = QStringLiteral("Tunebench");

// The conversion drops the fraction toward zero, so -0.54 becomes 0 and still passes EntryColor's
// range check, while -1.54 becomes -1 and does not.
int Truncated(double value)
{
    return int(value);
}

} // namespace

TbxCACPView::TbxCACPView(QWidget *parent)
    : TbxSpecialView(parent)
    , m_platform(TbxDebugManager::getInstance()->GetDevicePlatform())
{
    setObjectName(QStringLiteral("TbxCACPView"));
    setWindowTitle(QStringLiteral("Form"));
    // The children have absolute positions, so the size is fixed to hold them: the bar ends at 280
    // + 51 = 331 across and 40 + 256 = 296 down.
    setFixedSize(350, 300);
    m_btnBrowse = new QPushButton(QStringLiteral("Browse"), this);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    m_btnBrowse->setGeometry(10, 10, 80, 26);
    m_btnDel = new QPushButton(QStringLiteral("Delete"), this);
    m_btnDel->setObjectName(QStringLiteral("btnDel"));
    m_btnDel->setGeometry(100, 10, 80, 26);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listCtrl"));
    m_list->setGeometry(10, 40, 250, 256);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("widgetPal"));
    m_bar->setGeometry(280, 40, 51, 256);
    m_bar->setAutoFillBackground(true);
}

// The manager is shared and outlives the view, so the loaded palettes are dropped here and do not
// reappear in the next view.
TbxCACPView::~TbxCACPView()
{
    TbxPalettesManager::GetInstance().Clear();
}

// Gives null without a page, for a platform outside the key table or for an empty key, so callers
// check the result. The channel is not checked and must be one of the CHANNEL_ values.
TbxRegItem *TbxCACPView::LutItem(int channel) const
{
    if (!m_page || m_platform < 0 || m_platform >= PLATFORM_KEY_ROWS)
        return nullptr;
    const QString *keys[] = {CACP_LUT_Y_KEYS, CACP_LUT_U_KEYS, CACP_LUT_V_KEYS};
    const QString &key = keys[channel][m_platform];
    if (key.isEmpty())
        return nullptr;
    return m_page->QueryItem(m_page->QueryParameter(key));
}

// Sizes the bar by the Y item's element count, or empties it when there is no Y item. It changes
// the preview only; the register items keep their values.
void TbxCACPView::FillWhite()
{
    const TbxRegItem *y = LutItem(CHANNEL_Y);
    m_colors.assign(y ? y->GetElementCount() : 0, QColor(Qt::white));
}

bool TbxCACPView::SetRegPage(TbxRegPage *page)
{
    // Must be stored before the LutItem call below, which looks its item up through m_page.
    m_page = page;
    m_list->insertItem(0, LIST_HEADER);
    if (!m_colors.empty() && LutItem(CHANNEL_Y))
        FillWhite();
    repaint();
    return true;
}

void TbxCACPView::InitConnections()
{
    connect(m_btnBrowse, SIGNAL(released()), this, SLOT(OnBnClickedButtonBrowsePalettes()));
    connect(m_btnDel, SIGNAL(released()), this, SLOT(OnBnClickedButtonDeletePalette()));
    // itemClicked comes from the mouse only, so the setSelected calls in ApplyPalette do not lead
    // back into OnNMclk.
    connect(m_list, SIGNAL(itemClicked(QListWidgetItem *)), this, SLOT(OnNMclk(QListWidgetItem *)));
}

// Turns one YUV entry, with U and V centred on 128, into RGB. A channel outside 0 to 255 makes the
// whole colour invalid instead of being clamped: 128, 128, 128 gives grey 128, but Y 255 with V
// 255 puts red at 450.
QColor TbxCACPView::EntryColor(int y, int u, int v)
{
    // Products in single precision, sums in double precision, truncated toward zero.
    const int r = Truncated(double(y) + double(1.54f * float(v - 128)));
    const int g = Truncated(double(y) - double(0.459f * float(v - 128)) - double(0.183f * float(u - 128)));
    const int b = Truncated(double(y) + double(1.816f * float(u - 128)));
    const auto inRange = [](int c) { return c >= 0 && c <= 255; };
    if (!inRange(r) || !inRange(g) || !inRange(b))
        return QColor();
    return QColor(r, g, b);
}

void TbxCACPView::RefreshPaletteList()
{
    m_list->clear();
    m_list->addItem(LIST_HEADER);
    const TbxPalettesManager &manager = TbxPalettesManager::GetInstance();
    for (int i = 0; i < manager.GetCount(); ++i) {
        const TbxPalette *palette = manager.GetPalette(i);
        // A null palette still gets a row, because skipping it would shift the row-to-index
        // mapping of the palettes after it.
        m_list->addItem(palette ? palette->name : QString());
    }
}

void TbxCACPView::ApplyPalette(int index)
{
    const TbxPalette *palette = TbxPalettesManager::GetInstance().GetPalette(index);
    TbxRegItem *items[] = {LutItem(CHANNEL_Y), LutItem(CHANNEL_U), LutItem(CHANNEL_V)};
    if (!palette || !items[0] || !items[1] || !items[2])
        return;
    // Selection is updated before the size check, so a palette whose entry count differs from the
    // Y item is highlighted but not written.
    for (int row = 1; row < m_list->count(); ++row)
        m_list->item(row)->setSelected(row == index + 1);
    if (items[0]->GetElementCount() != palette->entries.size())
        return;
    m_colors.clear();
    for (size_t i = 0; i < palette->entries.size(); ++i) {
        const std::array<int, 3> &entry = palette->entries[i];
        for (int c = 0; c < 3; ++c)
            items[c]->SetValue(entry[size_t(c)], int(i), false);
        m_colors.push_back(EntryColor(entry[0], entry[1], entry[2]));
    }
    // Notification waits until all three channels are written, so a listener does not meet new Y
    // values beside old U and V.
    for (TbxRegItem *item : items)
        item->NotifyChange();
}

void TbxCACPView::OnBnClickedButtonBrowsePalettes()
{
    const TbxRegItem *y = LutItem(CHANNEL_Y);
    if (!y || y->GetElementCount() != TbxPalette::ENTRIES) {
        TbxMessageBox::Error(ERROR_TITLE, QStringLiteral("Y/U/V count is not 256,or Y/U/V not existed !"));
        return;
    }
    std::vector<QString> files;
    const int result = QFileDialogEx::CallMultiOpen(PALETTE_FILE_SUFFIX, PALETTE_FILE_FILTER, files, MAX_FILES);
    if (result < 0) {
        TbxMessageBox::Error(ERROR_TITLE, QStringLiteral("Failed to call file selection dialog!"));
        return;
    }
    // Any other non-negative result ends the action without a message.
    if (result != 1)
        return;
    TbxPalettesManager &manager = TbxPalettesManager::GetInstance();
    for (const QString &file : files) {
        QString error;
        if (!manager.LoadPaletteFile(file, error)) {
            TbxMessageBox::Error(ERROR_TITLE, error, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
    }
    // The list is rebuilt first because ApplyPalette selects a row in it. With three palettes
    // loaded, index 2 is applied and row 3 is highlighted.
    RefreshPaletteList();
    ApplyPalette(manager.GetCount() - 1);
    repaint();
}

void TbxCACPView::OnNMclk(QListWidgetItem *item)
{
    // A null item is treated like the header row, and neither applies a palette.
    const int row = item ? m_list->row(item) : 0;
    if (row <= 0)
        return;
    ApplyPalette(row - 1);
    repaint();
}

void TbxCACPView::OnBnClickedButtonDeletePalette()
{
    int selected = -1;
    // Starts below the header and stops at the first selected row, so one palette is deleted per
    // press.
    for (int row = 1; row < m_list->count() && selected < 0; ++row) {
        if (m_list->item(row)->isSelected())
            selected = row - 1;
    }
    if (selected < 0) {
        TbxMessageBox::Warning(APP_TITLE, QStringLiteral("No raw file is selected."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    if (!LutItem(CHANNEL_Y)) {
        TbxMessageBox::Warning(APP_TITLE, QStringLiteral("CPLutY is Null."), QMessageBox::Ok, QMessageBox::NoButton,
                               this);
        return;
    }
    TbxPalettesManager::GetInstance().RemovePalette(selected);
    RefreshPaletteList();
    FillWhite();
    repaint();
}

void TbxCACPView::paintEvent(QPaintEvent *)
{
    const QRect rect = m_bar->geometry();
    const int n = int(m_colors.size());
    // Runs upward from the bottom with one pixel per entry, so entry 0 is lowest and 256 entries
    // fill the bar's height of 256.
    QLinearGradient gradient(QPointF(rect.left(), rect.top() + n), QPointF(rect.left(), rect.top()));
    for (int i = 0; i < n; ++i)
        gradient.setColorAt(double(i) / n, m_colors[size_t(i)]);
    // The loop's last stop is (n - 1) / n, or 255/256 for 256 entries, which leaves 1.0 free for
    // white.
    gradient.setColorAt(1.0, Qt::white);
    QPainter painter(this);
    painter.setBrush(gradient);
    painter.drawRect(rect);
    // The gradient is drawn on the view itself, and a visible child would cover it; m_bar only
    // supplies the rectangle, which it keeps while hidden.
    m_bar->hide();
}
