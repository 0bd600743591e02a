#include "regview/TbxRWPanel.h"

#include "regview/TbxRWPanelHost.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegPage.h"
#include "util/TbxMessageBox.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QString ImageButtonStyle(const QString &base)
{
    return QStringLiteral("QPushButton{border-image: url(:/tunebench/res/%1.bmp)}\n"
                          "QPushButton:hover{border-image: url(:/tunebench/res/%1_HOVER.bmp)}\n"
                          "QPushButton:pressed{border-image: url(:/tunebench/res/%1_DOWN.bmp)}\n"
                          "\nborder:0px;\npadding-left:0px;\npadding-top:0px;")
        .arg(base);
}

const char kAutoWriteOnStyle[] = "QPushButton{border-image: url(:/tunebench/res/RWPanel_AutoWrite_DOWN.bmp)}";
const char kAutoWriteOffStyle[] =
    "QPushButton{border-image: url(:/tunebench/res/RWPanel_AutoWrite.bmp)}"
    "QPushButton:hover{border-image: url(:/tunebench/res/RWPanel_AutoWrite_HOVER.bmp)}"
    "QPushButton:pressed{border-image: url(:/tunebench/res/RWPanel_AutoWrite_DOWN.bmp)}"
    "border:0px;padding-left:0px;padding-top:0px;";

} // namespace

// Form of the panel.
class Ui_TbxRWPanel
{
public:
    QGridLayout *gridLayout = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *btnAllRead = nullptr;
    QPushButton *btnAllWrite = nullptr;
    QPushButton *btnReadPage = nullptr;
    QPushButton *btnWritePage = nullptr;
    QPushButton *btnAutoWrite = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWidget *widget_2 = nullptr;
    QLabel *pageTitle = nullptr;

    void setupUi(QWidget *panel)
    {
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("TbxRWPanel"));
        panel->resize(541, 65);
        panel->setMinimumSize(0, 65);
        panel->setMaximumSize(16777215, 65);
        gridLayout = new QGridLayout(panel);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        widget = new QWidget(panel);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setStyleSheet(QStringLiteral("border-image: url(:/tunebench/res/RWPanel.bmp);"));
        horizontalLayout = new QHBoxLayout(widget);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        btnAllRead = ImageButton(widget, "btnAllRead", "RWPanel_AllRead");
        btnAllWrite = ImageButton(widget, "btnAllWrite", "RWPanel_AllWrite");
        btnReadPage = ImageButton(widget, "btnReadPage", "RWPanel_ReadPage");
        btnWritePage = ImageButton(widget, "btnWritePage", "RWPanel_WritePage");
        btnAutoWrite = ImageButton(widget, "btnAutoWrite", "RWPanel_AutoWrite");
        horizontalSpacer = new QSpacerItem(140, 14, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        gridLayout->addWidget(widget, 0, 0, 1, 1);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);
        widget_2 = new QWidget(panel);
        widget_2->setObjectName(QStringLiteral("widget_2"));
        widget_2->setMinimumSize(10, 0);
        widget_2->setMaximumSize(10, 16777215);
        widget_2->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/PageTitle.bmp);"));
        horizontalLayout_2->addWidget(widget_2);
        pageTitle = new QLabel(panel);
        pageTitle->setObjectName(QStringLiteral("pageTitle"));
        pageTitle->setMinimumSize(0, 29);
        pageTitle->setMaximumSize(16777215, 29);
        QFont font;
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSize(14);
        font.setBold(true);
        font.setWeight(75);
        pageTitle->setFont(font);
        pageTitle->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/PageTitle.bmp);"));
        horizontalLayout_2->addWidget(pageTitle);
        gridLayout->addLayout(horizontalLayout_2, 1, 0, 1, 1);

        panel->setWindowTitle(QStringLiteral("Form"));
        pageTitle->setText(QStringLiteral("TextLabel"));
    }

private:
    QPushButton *ImageButton(QWidget *parent, const char *name, const char *base)
    {
        auto *button = new QPushButton(parent);
        button->setObjectName(QLatin1String(name));
        button->setMinimumSize(70, 23);
        button->setMaximumSize(70, 23);
        button->setStyleSheet(ImageButtonStyle(QLatin1String(base)));
        horizontalLayout->addWidget(button);
        return button;
    }
};

TbxRWPanel::TbxRWPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRWPanel)
{
    ui->setupUi(this);
    m_autoWrite = true;
    InitToolTips();
}

TbxRWPanel::~TbxRWPanel()
{
    delete ui;
}

bool TbxRWPanel::IsAutoWrite() const
{
    return m_autoWrite;
}

void TbxRWPanel::SetPageTitle(const QString &title)
{
    ui->pageTitle->setText(title);
}

void TbxRWPanel::ShowPageTitle(bool show)
{
    ui->pageTitle->setVisible(show);
}

void TbxRWPanel::EnableTableButtons()
{
    ui->btnAllRead->setEnabled(true);
    ui->btnAllWrite->setEnabled(true);
    ui->btnAutoWrite->setEnabled(true);
}

void TbxRWPanel::EnablePageButtons()
{
    ui->btnReadPage->setEnabled(true);
    ui->btnWritePage->setEnabled(true);
}

void TbxRWPanel::InitToolTips()
{
    ui->btnAllRead->setToolTip(QStringLiteral("Read data for all tuning items in the opened Tbx table."));
    ui->btnAllWrite->setToolTip(QStringLiteral("Write the data of all tuning items in the opened Tbx table."));
    ui->btnReadPage->setToolTip(QStringLiteral("Read data for all tuning items in the currently opened Tbx page."));
    ui->btnWritePage->setToolTip(
        QStringLiteral("Write the data of all tuning items in the currently opened Tbx page."));
    ui->btnAutoWrite->setToolTip(QStringLiteral("When modifying a tuning item with this button checked, the new "
                                                "value will be written to the board immediately."));
    ui->btnAutoWrite->setStyleSheet(QLatin1String(kAutoWriteOnStyle));
    InitConnections();
}

void TbxRWPanel::InitConnections()
{
    connect(ui->btnAllRead, SIGNAL(released()), this, SLOT(OnBnClickedlAllRead()));
    connect(ui->btnAllWrite, SIGNAL(released()), this, SLOT(OnBnClickedAllWrite()));
    connect(ui->btnReadPage, SIGNAL(released()), this, SLOT(OnBnClickedReadPage()));
    connect(ui->btnWritePage, SIGNAL(released()), this, SLOT(OnBnClickedWritePage()));
    connect(ui->btnAutoWrite, SIGNAL(released()), this, SLOT(OnBnClickedAutoWrite()));
}

bool TbxRWPanel::CheckCommReady()
{
    if (CommProxy::getInstance()->IsCommReady())
        return true;
    TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("Communication is not ready."), QMessageBox::Ok);
    return false;
}

void TbxRWPanel::OnBnClickedlAllRead()
{
    if (CheckCommReady())
        TbxDebugManager::getInstance()->ReadAll();
}

void TbxRWPanel::OnBnClickedAllWrite()
{
    if (CheckCommReady())
        TbxDebugManager::getInstance()->WriteAll();
}

void TbxRWPanel::OnBnClickedReadPage()
{
    if (!CheckCommReady())
        return;
    const TbxRWPanelHost *host = TbxRWPanelHost::Current();
    if (TbxRegPage *page = host ? host->GetCurrentPage() : nullptr)
        page->ReadPage(false);
}

void TbxRWPanel::OnBnClickedWritePage()
{
    if (!CheckCommReady())
        return;
    const TbxRWPanelHost *host = TbxRWPanelHost::Current();
    if (TbxRegPage *page = host ? host->GetCurrentPage() : nullptr)
        page->WritePage(false);
}

void TbxRWPanel::OnBnClickedAutoWrite()
{
    m_autoWrite = !m_autoWrite;
    ui->btnAutoWrite->setStyleSheet(QLatin1String(m_autoWrite ? kAutoWriteOnStyle : kAutoWriteOffStyle));
}
