/*
 * Shows one image stretched in a viewer that takes a single rectangle, and turns that rectangle
 * into a point in the shared calibration data. The constructor loads the picture, and OnAccept
 * writes labPoint before accepting, so a caller may read the point once the dialog was accepted;
 * Cancel leaves it as it was.
 */
#include "ccm/TbxCCMLabImageDlg.h"

#include "ccm/CCMCalibManager.h"
#include "colour/CLUTInputViewer.h"

#include "util/TbxMessageBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

TbxCCMLabImageDlg::TbxCCMLabImageDlg(const QString &imagePath, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TbxCCMLabImageDlg"));
    setWindowTitle(QStringLiteral("CCM Patches"));
    resize(400, 300);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_viewer = new CLUTInputViewer(this);
    m_viewer->setObjectName(QStringLiteral("lblImage"));
    m_viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_viewer);
    auto *row = new QHBoxLayout();
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("btnClear"));
    row->addWidget(m_clear);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    row->addWidget(m_buttons);
    layout->addLayout(row);

    m_viewer->SetDisplayMode(CLUTInputViewer::DisplayStretch);
    m_viewer->SetSelectMode(CLUTInputViewer::SelectSingle);
    // Loaded here and not on demand, so the file at imagePath is needed only during construction.
    m_viewer->SetImage(CCMCalibManager::GetInstance()->LoadImage(imagePath));
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK goes through OnAccept and not straight to accept, because a missing selection has to keep
    // the dialog open.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TbxCCMLabImageDlg::OnAccept);
    connect(m_clear, &QPushButton::clicked, m_viewer, &CLUTInputViewer::ClearSelRects);
}

TbxCCMLabImageDlg::~TbxCCMLabImageDlg() = default;

void TbxCCMLabImageDlg::OnAccept()
{
    CCMCalibParam &p = CCMCalibManager::GetInstance()->GetCalibData().GetParam();
    const QList<QRect> &rects = m_viewer->GetSelRects();
    if (rects.isEmpty()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), QStringLiteral("The selected number can not be zero!"),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    // Left, top, right, bottom in image pixels.
    const QRect &r = rects.first();
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    // Row first, then column, with integer halves rounded down: top 10 and bottom 19 give 10 + 9 /
    // 2 = 14.
    p.labPoint[0] = top + (bottom - top) / 2;
    p.labPoint[1] = left + (right - left) / 2;
    accept();
}
