/*
 * Shows the source and target images of the colour LUT manager side by side, lets regions be drawn
 * on each, and copies both lists into the manager on OK. The constructor builds the form first and
 * then fills the viewers and path labels from the manager. The drawn regions live in the two
 * viewers until OnOK accepts them, so cancelling leaves the manager's lists as they were.
 * CLUTCalibWidget checks that both images are loaded before it opens this dialog and starts the
 * pair calculation after it is accepted.
 */
#include "clut/CLUTCalibROIFreeDlg.h"

#include "clut/CLUTCalibManager.h"
#include "clut/ClutFormParts.h"
#include "colour/CLUTInputViewer.h"

#include "util/TbxMessageBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using ClutFormParts::Label;
using ClutFormParts::Named;

CLUTCalibROIFreeDlg::CLUTCalibROIFreeDlg(QWidget *parent)
    : QDialog(parent)
{
    // This must come first: the viewers and labels used below are null until BuildForm has created
    // them.
    BuildForm();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CLUTCalibManager *manager = CLUTCalibManager::GetInstance();
    m_source->SetDisplayMode(CLUTInputViewer::DisplayStretch);
    m_source->SetImage(&manager->GetSourceImage());
    m_target->SetDisplayMode(CLUTInputViewer::DisplayStretch);
    m_target->SetImage(&manager->GetTargetImage());
    m_inputPath->setText(manager->GetSrcImagePath());
    m_targetPath->setText(manager->GetTarImagePath());
}

CLUTCalibROIFreeDlg::~CLUTCalibROIFreeDlg() = default;

void CLUTCalibROIFreeDlg::BuildForm()
{
    setObjectName(QStringLiteral("CLUTCalibROIFreeDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(638, 396);
    auto *layout = new QVBoxLayout(this);
    auto *paths = new QHBoxLayout;
    paths->addWidget(Label(QStringLiteral("Input Image:"), "label_11", this));
    m_inputPath = Label(QString(), "lblInputPath", this);
    m_inputPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    paths->addWidget(m_inputPath);
    paths->addWidget(Label(QStringLiteral("Target Iamge:"), "label_13", this));
    m_targetPath = Label(QString(), "lblTargetPath", this);
    m_targetPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    paths->addWidget(m_targetPath);
    layout->addLayout(paths);
    auto *empty = new QHBoxLayout;
    empty->setObjectName(QStringLiteral("horizontalLayout_8"));
    layout->addLayout(empty);

    m_source = new CLUTInputViewer(this);
    m_source->setObjectName(QStringLiteral("lblInputRAW_2"));
    m_target = new CLUTInputViewer(this);
    m_target->setObjectName(QStringLiteral("lblOutputRAW_2"));
    auto *views = new QHBoxLayout;
    for (CLUTInputViewer *viewer : {m_source, m_target}) {
        viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        views->addWidget(viewer);
    }
    // Stretch 1 gives the viewers the height that the path and button rows leave over.
    layout->addLayout(views, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("btnClear"));
    bottom->addWidget(clear);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // These connections are looked up by name at run time, so renaming a slot still compiles but
    // leaves its button dead.
    connect(clear, SIGNAL(clicked()), this, SLOT(OnBnClickedButtonClutRoiClear()));
    connect(buttons, SIGNAL(accepted()), this, SLOT(OnOK()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(reject()));
}

void CLUTCalibROIFreeDlg::OnBnClickedButtonClutRoiClear()
{
    m_source->ClearSelRects();
    m_target->ClearSelRects();
}

void CLUTCalibROIFreeDlg::OnOK()
{
    // Regions pair up by their place in the two lists, so both need the same length. Three source
    // and three target regions are accepted; three and two bring the warning, and the dialog stays
    // open with the drawing kept.
    const QList<QRect> &source = m_source->GetSelRects();
    const QList<QRect> &target = m_target->GetSelRects();
    if (source.isEmpty() || target.isEmpty() || source.size() != target.size()) {
        TbxMessageBox::Warning(QStringLiteral("Warning"),
                               QStringLiteral("The selected number can not be zero and must be equal!"),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    CLUTCalibManager *manager = CLUTCalibManager::GetInstance();
    // Both lists replace what an earlier run left in the manager, and they do so before accept()
    // ends the modal loop and the caller starts the calculation.
    manager->GetSourceRegions().assign(source.begin(), source.end());
    manager->GetTargetRegions().assign(target.begin(), target.end());
    accept();
}
