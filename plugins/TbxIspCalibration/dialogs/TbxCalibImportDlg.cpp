/*
 * Lets the user pick one scene for a batch of files and turns the answer into the manager's import
 * request. OnOK first asks for confirmation if NeedsBlackLevelQuestion calls for it, and a refusal
 * closes the dialog before the manager is changed. After that it clears the import lists and
 * appends one scene and one RawID for each entry of m_importPaths, so position i in both lists
 * belongs to path i.
 */
#include "dialogs/TbxCalibImportDlg.h"

#include "ui_TbxCalibImportDlg.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "util/TbxMessageBox.h"

#include <algorithm>

namespace {

// Scene choices, by scene index.
const char *const kSceneTexts[] = {"Color Check 24", "Color Check 140", "Black", "Flat Field"};

const char kBlackLevelQuestion[] =
    "It seems that you have not set the correct black level value for the imported raw files (It's zero). "
    "Continue anyway? \r\n\r\n(If you choose to continue,you cannot modify the black level value before you "
    "delete all the raw data marked as 'Color Check' scene)";

} // namespace

TbxCalibImportDlg::TbxCalibImportDlg(const QStringList &files, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TbxCalibImportDlg>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui->listWidget->addItems(files);
    // OnOK uses the combo box index directly as the scene, so the entries must go in by array
    // order with none left out.
    for (const char *text : kSceneTexts)
        m_ui->comboBox->addItem(QString::fromLatin1(text));
    m_ui->comboBox->setCurrentIndex(TbxCalibRaw::SCENE_CHART24);
    m_ui->ckbSameRoi->setChecked(TbxCalibManager::GetInstance()->m_sameRoi);
    connect(m_ui->btnOK, SIGNAL(clicked()), this, SLOT(OnOK()));
    connect(m_ui->btnCancel, SIGNAL(clicked()), this, SLOT(OnCancel()));
}

TbxCalibImportDlg::~TbxCalibImportDlg() = default;

// One nonzero level is enough to skip the question: levels 0, 0, 64, 0 return false at channel 2.
// Null entries in m_raws are passed over.
bool TbxCalibImportDlg::NeedsBlackLevelQuestion(int scene) const
{
    const TbxCalibManager *manager = TbxCalibManager::GetInstance();
    for (int channel = 0; channel < 4; ++channel) {
        if (manager->GetBlackLevel(channel) != 0)
            return false;
    }
    if (scene == TbxCalibRaw::SCENE_BLACK)
        return false;
    return std::none_of(manager->m_raws.begin(), manager->m_raws.end(),
                        [](const TbxCalibRaw *raw) { return raw && TbxCalibRaw::IsChartScene(raw->GetScene()); });
}

void TbxCalibImportDlg::OnOK()
{
    const int scene = m_ui->comboBox->currentIndex();
    // The message box appears only if the first test holds, and every answer other than Yes counts
    // as a refusal.
    if (NeedsBlackLevelQuestion(scene)
        && TbxMessageBox::Question(QStringLiteral("Question"), QLatin1String(kBlackLevelQuestion),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
               != QMessageBox::Yes) {
        reject();
        return;
    }
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    manager->ClearImportLists();
    // RawIDs continue from the counter: a base of 7 and three paths give 7, 8 and 9. The counter
    // itself is not advanced here.
    const qint32 base = manager->m_rawCounter;
    for (int i = 0; i < manager->m_importPaths.size(); ++i) {
        manager->m_importRequest.scenes.append(scene);
        manager->m_importRequest.rawIds.append(base + i);
    }
    manager->m_importRequest.fileImport = true;
    manager->m_sameRoi = m_ui->ckbSameRoi->isChecked();
    accept();
}

void TbxCalibImportDlg::OnCancel()
{
    reject();
}
