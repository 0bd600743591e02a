#include "dialogs/TbxRawISPInfoDlg.h"

#include "record/TbxRawFileInst.h"
#include "record/TbxRawInfoWriter.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/QFileDialogEx.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace RawTools {

namespace {

constexpr quint32 kBlackLevelElements = 16;
const char *const kChannels[4] = {"R", "Gr", "Gb", "B"};
constexpr unsigned long kPollMicroseconds = 1000;

QString Tr(const char *text) { return QCoreApplication::translate("TbxRawISPInfoDlg", text); }

constexpr double kMaxWord = 4294967295.0;

// A refused text of an edit: the message names the edit and the range the page limits to.
QString RefusalOf(const QLineEdit *edit)
{
    double unusedValue = 0;
    QString error;
    TbxFiniteNumber::ReadDoubleIn(edit->text(), 0, kMaxWord, TbxFiniteNumber::Field(edit->accessibleName()),
                                  unusedValue, error);
    return error;
}

// The number of a black level edit, rounded to a whole one as the edit shows it; false with the
// message for a text that is no number within a word.
bool ReadLevel(const QLineEdit *edit, quint32 &level, QString &error)
{
    double value = 0;
    if (!TbxFiniteNumber::ReadDoubleIn(edit->text(), 0, kMaxWord, TbxFiniteNumber::Field(edit->accessibleName()), value,
                                       error))
        return false;
    level = quint32(std::nearbyint(value));
    return true;
}

// The edit's text as a single-precision float, rounded half up into a word; false with the
// message for a text that is no number.
bool ReadWord(const QLineEdit *edit, quint32 &word, QString &error)
{
    float value = 0;
    if (TbxFiniteNumber::ReadFloat(edit->text(), value) != TbxFiniteNumber::NUMBER) {
        error = RefusalOf(edit);
        return false;
    }
    const double rounded = std::floor(double(value) + 0.5);
    if (!(rounded >= 0.0))
        word = 0;
    else
        word = rounded >= kMaxWord ? 0xFFFFFFFFu : quint32(rounded);
    return true;
}

QString Whole(double v) { return QString::asprintf("%.0f", v); }

} // namespace

TbxRawISPInfoDlg::TbxRawISPInfoDlg(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    sliderFrameNum->installEventFilter(this);
}

void TbxRawISPInfoDlg::BuildForm()
{
    setObjectName(QStringLiteral("TbxRawISPInfoDlg"));
    setWindowTitle(Tr("RAW ISP Information"));
    auto *layout = new QVBoxLayout(this);
    auto *info = new QGroupBox(Tr("Isp Information"), this);
    auto *infoLayout = new QVBoxLayout(info);
    auto *navigation = new QHBoxLayout;
    navigation->addWidget(new QLabel(Tr("Frame Number:"), info));
    edFrameNum = new QLineEdit(QStringLiteral("0"), info);
    edFrameNum->setObjectName(QStringLiteral("edFrameNum"));
    navigation->addWidget(edFrameNum);
    auto button = [](QWidget *parent, const char *name, const QString &text, bool focus) {
        auto *created = new QPushButton(text, parent);
        created->setObjectName(QLatin1String(name));
        if (!focus)
            created->setFocusPolicy(Qt::NoFocus);
        return created;
    };
    btnStart = button(info, "btnStart", QStringLiteral("<<"), false);
    btnPrev = button(info, "btnPrev", QStringLiteral("<"), false);
    btnNext = button(info, "btnNext", QStringLiteral(">"), false);
    btnEnd = button(info, "btnEnd", QStringLiteral(">>"), false);
    for (QPushButton *b : {btnStart, btnPrev, btnNext, btnEnd})
        navigation->addWidget(b);
    sliderFrameNum = new QSlider(Qt::Horizontal, info);
    sliderFrameNum->setObjectName(QStringLiteral("sliderFrameNum"));
    sliderFrameNum->setPageStep(1);
    navigation->addWidget(sliderFrameNum, 1);
    comCompact = new QComboBox(info);
    comCompact->setObjectName(QStringLiteral("comCompact"));
    navigation->addWidget(comCompact);
    infoLayout->addLayout(navigation);

    auto *grid = new QGridLayout;
    for (int e = 0; e < 4; ++e)
        grid->addWidget(new QLabel(QStringLiteral("VCNum%1").arg(e), info), 0, e + 1);
    auto edit = [info](const QString &name) {
        auto *created = new QLineEdit(QStringLiteral("0"), info);
        created->setObjectName(name);
        return created;
    };
    // Rows in the order exposure time, analogue gain, digital gain, ISP digital gain, ratio.
    const struct {
        Kind kind;
        const char *label;
        const char *base;
    } rows[] = {{EXP_TIME, "ExpTime:", "edExpTime"},
                {A_GAIN, "AGain:", "edAGain"},
                {D_GAIN, "DGain:", "edDGain"},
                {ISP_D_GAIN, "ISPDGain:", "edISPDGain"}};
    int r = 1;
    for (const auto &row : rows) {
        grid->addWidget(new QLabel(Tr(row.label), info), r, 0);
        for (int e = 0; e < 4; ++e) {
            const QString name = QLatin1String(row.base) + (e == 0 ? QString() : QString::number(e));
            frameEdits[row.kind][size_t(e)] = edit(name);
            frameEdits[row.kind][size_t(e)]->setAccessibleName(Tr(row.label).chopped(1) + QStringLiteral(" VCNum%1").arg(e));
            grid->addWidget(frameEdits[row.kind][size_t(e)], r, e + 1);
        }
        ++r;
    }
    grid->addWidget(new QLabel(Tr("Ratio:"), info), r, 0);
    for (int k = 0; k < 3; ++k) {
        ratioEdits[size_t(k)] = edit(QStringLiteral("edRatio%1").arg(k));
        ratioEdits[size_t(k)]->setAccessibleName(Tr("Ratio %1").arg(k));
        grid->addWidget(ratioEdits[size_t(k)], r, k + 1);
    }
    infoLayout->addLayout(grid);
    btnSet = button(info, "btnSet", Tr("Set to all frames"), false);
    infoLayout->addWidget(btnSet);
    layout->addWidget(info);

    auto *black = new QGroupBox(this);
    auto *blackLayout = new QHBoxLayout(black);
    blackLayout->addWidget(new QLabel(Tr("BlackLevel:"), black));
    for (int c = 0; c < 4; ++c) {
        blackLevelEdits[size_t(c)] = new QLineEdit(QStringLiteral("0"), black);
        blackLevelEdits[size_t(c)]->setObjectName(QStringLiteral("edBL%1").arg(c));
        blackLevelEdits[size_t(c)]->setAccessibleName(Tr("BlackLevel ") + QString::fromLatin1(kChannels[c]));
        blackLayout->addWidget(blackLevelEdits[size_t(c)]);
    }
    btnRefresh = button(black, "btnRefresh", Tr("Refresh"), true);
    blackLayout->addWidget(btnRefresh);
    layout->addWidget(black);
    btnSave = button(this, "btnSave", Tr("Save Raw Information"), true);
    layout->addWidget(btnSave);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TbxRawISPInfoDlg::SetRawInfo(TbxRawFileInst &raw)
{
    record = &raw;
    sliderFrameNum->setRange(0, int(LastFrame()));
    comCompact->addItem(QStringLiteral("NON_COMPACT"));
    comCompact->addItem(QStringLiteral("COMPACT"));
    comCompact->setCurrentIndex(raw.compact ? 1 : 0);
    ShowValues(0);
    ShowBlackLevels();
    ConnectSignals();
    const RegisterPath names = RegisterNames(RegisterValue::BlackLevel, raw.Platform());
    blackLevelItem = names.valid ? TbxDebugManager::getInstance()->QueryItem(names.page, names.group, names.member)
                                 : nullptr;
}

void TbxRawISPInfoDlg::ConnectSignals()
{
    connect(btnStart, SIGNAL(released()), this, SLOT(OnBnClickedBtnFrameStart()));
    connect(btnPrev, SIGNAL(released()), this, SLOT(OnBnClickedBtnFramePrev()));
    connect(btnNext, SIGNAL(released()), this, SLOT(OnBnClickedBtnFrameNext()));
    connect(btnEnd, SIGNAL(released()), this, SLOT(OnBnClickedBtnFrameEnd()));
    connect(sliderFrameNum, SIGNAL(valueChanged(int)), this, SLOT(OnSliderMove(int)));
    connect(edFrameNum, SIGNAL(editingFinished()), this, SLOT(OnFinishEditNum()));
    const char *const handlers[KIND_COUNT] = {SLOT(OnFinishEditExp()), SLOT(OnFinishEditIspDGain()),
                                           SLOT(OnFinishEditAGain()), SLOT(OnFinishEditDGain())};
    for (int k = 0; k < KIND_COUNT; ++k) {
        for (QLineEdit *edit : frameEdits[size_t(k)])
            connect(edit, SIGNAL(editingFinished()), this, handlers[k]);
    }
    connect(ratioEdits[0], SIGNAL(editingFinished()), this, SLOT(OnFinishEditRatio0()));
    connect(ratioEdits[1], SIGNAL(editingFinished()), this, SLOT(OnFinishEditRatio1()));
    connect(ratioEdits[2], SIGNAL(editingFinished()), this, SLOT(OnFinishEditRatio2()));
    connect(blackLevelEdits[0], SIGNAL(editingFinished()), this, SLOT(OnFinishEditBlR()));
    connect(blackLevelEdits[1], SIGNAL(editingFinished()), this, SLOT(OnFinishEditBlGr()));
    connect(blackLevelEdits[2], SIGNAL(editingFinished()), this, SLOT(OnFinishEditBlGb()));
    connect(blackLevelEdits[3], SIGNAL(editingFinished()), this, SLOT(OnFinishEditBlB()));
    connect(btnSet, SIGNAL(released()), this, SLOT(OnBnClickedBtnSetAllFrames()));
    connect(btnRefresh, SIGNAL(released()), this, SLOT(OnBnClickedBtnGetBlackLevel()));
    connect(comCompact, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboIspinfoCompact(int)));
    connect(btnSave, SIGNAL(released()), this, SLOT(OnBnClickedBtnSaveIspInfo()));
}

void TbxRawISPInfoDlg::Dismiss() { reject(); }

quint32 TbxRawISPInfoDlg::LastFrame() const
{
    return record && record->frameCount > 0 ? record->frameCount - 1 : 0;
}

void TbxRawISPInfoDlg::ShowValues(quint32 frame)
{
    const quint64 n = record->ExposuresPerFrame();
    const quint64 positions = n * record->frameCount;
    const quint64 p = std::min<quint64>(quint64(frame) * n, positions == 0 ? 0 : positions - 1);
    TbxRawFrameInfo info;
    QString unused;
    if (!record->GetFrameInfo(quint32(p), info, unused))
        info = TbxRawFrameInfo();
    const quint32 *words[KIND_COUNT] = {info.expTime, info.ispDGain, info.aGain, info.dGain};
    for (int k = 0; k < KIND_COUNT; ++k) {
        for (int e = 0; e < 4; ++e)
            frameEdits[size_t(k)][size_t(e)]->setText(Whole(words[k][e]));
    }
    for (int r = 0; r < 3; ++r)
        ratioEdits[size_t(r)]->setText(Whole(info.ratio[r]));
}

void TbxRawISPInfoDlg::ShowFrame()
{
    if (currentFrame > LastFrame())
        currentFrame = LastFrame();
    ShowValues(currentFrame);
    edFrameNum->setText(QString::number(currentFrame));
    sliderFrameNum->setValue(int(currentFrame));
}

void TbxRawISPInfoDlg::CommitTyping()
{
    // The buttons take no focus: a value being typed is taken, limited, as leaving its edit takes it.
    auto *typing = qobject_cast<QLineEdit *>(focusWidget());
    if (!typing || !typing->isModified() || typing == edFrameNum)
        return;
    typing->setModified(false);
    emit typing->editingFinished();
}

void TbxRawISPInfoDlg::OnBnClickedBtnFrameStart()
{
    CommitTyping();
    currentFrame = 0;
    ShowFrame();
}

void TbxRawISPInfoDlg::OnBnClickedBtnFramePrev()
{
    CommitTyping();
    if (currentFrame != 0)
        --currentFrame;
    ShowFrame();
}

void TbxRawISPInfoDlg::OnBnClickedBtnFrameNext()
{
    CommitTyping();
    if (currentFrame < LastFrame())
        ++currentFrame;
    ShowFrame();
}

void TbxRawISPInfoDlg::OnBnClickedBtnFrameEnd()
{
    CommitTyping();
    currentFrame = LastFrame();
    ShowFrame();
}

void TbxRawISPInfoDlg::OnSliderMove(int pos)
{
    if (pos < 0 || quint32(pos) == currentFrame)
        return;
    currentFrame = quint32(pos);
    ShowFrame();
}

void TbxRawISPInfoDlg::OnFinishEditNum()
{
    qint64 number = 0;
    QString error;
    if (!TbxFiniteNumber::ReadWholeIn(edFrameNum->text(), 0, qint64(kMaxWord), TbxFiniteNumber::Field(Tr("Frame Number")),
                                      number, error)) {
        edFrameNum->setText(QString::number(currentFrame));
        TbxMessageBox::Warning(Tr("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    const quint32 typed = quint32(number);
    if (typed != currentFrame) {
        currentFrame = typed;
        ShowFrame();
    }
}

bool TbxRawISPInfoDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sliderFrameNum && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && sliderFrameNum->width() > 0) {
            const double span = double(sliderFrameNum->maximum()) - double(sliderFrameNum->minimum());
            const double value = sliderFrameNum->minimum() + span * mouse->pos().x() / sliderFrameNum->width();
            const int target = int(std::floor(value + 0.5));
            if (target != sliderFrameNum->value())
                sliderFrameNum->setValue(target);
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TbxRawISPInfoDlg::ClampEdit(QLineEdit *edit, RegisterValue value)
{
    double v = 0;
    QString error;
    if (!TbxFiniteNumber::ReadDoubleIn(edit->text(), 0, kMaxWord, TbxFiniteNumber::Field(edit->accessibleName()), v,
                                       error))
        return RefuseEdits(error);
    const RegisterPath names = RegisterNames(value, record->Platform());
    if (names.valid)
        v = TbxRawFileInst::ClampToRegister(v, names.page, names.group, names.member);
    edit->setText(Whole(v));
    edit->update();
    return true;
}

void TbxRawISPInfoDlg::ShowBlackLevels()
{
    for (int c = 0; c < 4; ++c)
        blackLevelEdits[size_t(c)]->setText(QString::number(record->blackLevel[c]));
}

quint32 TbxRawISPInfoDlg::StoredIso(quint32 frame) const
{
    TbxRawFrameInfo stored;
    QString unused;
    const quint64 position = quint64(frame) * record->ExposuresPerFrame();
    return position <= 0xFFFFFFFFu && record->GetFrameInfo(quint32(position), stored, unused) ? stored.iso : 0;
}

bool TbxRawISPInfoDlg::CollectFrameEdits(TbxRawFrameInfo &info, QString &error) const
{
    quint32 *words[KIND_COUNT] = {info.expTime, info.ispDGain, info.aGain, info.dGain};
    for (int k = 0; k < KIND_COUNT; ++k) {
        for (int e = 0; e < 4; ++e) {
            if (!ReadWord(frameEdits[size_t(k)][size_t(e)], words[k][e], error))
                return false;
        }
    }
    for (int r = 0; r < 3; ++r) {
        if (!ReadWord(ratioEdits[size_t(r)], info.ratio[r], error))
            return false;
    }
    return true;
}

bool TbxRawISPInfoDlg::RefuseEdits(const QString &error)
{
    ShowValues(currentFrame);
    ShowBlackLevels();
    TbxMessageBox::Warning(Tr("Warning"), error, QMessageBox::Ok, QMessageBox::NoButton, this);
    return false;
}

void TbxRawISPInfoDlg::CommitEdits()
{
    TbxRawFrameInfo info;
    quint32 levels[4] = {};
    QString error;
    bool read = CollectFrameEdits(info, error);
    for (int c = 0; read && c < 4; ++c)
        read = ReadLevel(blackLevelEdits[size_t(c)], levels[c], error);
    if (!read) {
        RefuseEdits(error);
        return;
    }
    info.iso = StoredIso(currentFrame);
    QString unused;
    record->SetFrameInfo(currentFrame, info, unused);
    ShowValues(currentFrame);
    record->SetBlackLevel(levels[0], levels[1], levels[2], levels[3]);
}

void TbxRawISPInfoDlg::LimitAndCommit(QLineEdit *edit, RegisterValue value)
{
    if (!record)
        return;
    if (ClampEdit(edit, value))
        CommitEdits();
}

void TbxRawISPInfoDlg::LimitSender(RegisterValue value, Kind kind)
{
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit || std::find(frameEdits[kind].begin(), frameEdits[kind].end(), edit) == frameEdits[kind].end())
        return;
    LimitAndCommit(edit, value);
}

void TbxRawISPInfoDlg::OnFinishEditExp()
{
    for (QLineEdit *edit : frameEdits[EXP_TIME])
        LimitAndCommit(edit, RegisterValue::ExposureTime);
}

void TbxRawISPInfoDlg::OnFinishEditAGain() { LimitSender(RegisterValue::AnalogueGain, A_GAIN); }

void TbxRawISPInfoDlg::OnFinishEditDGain() { LimitSender(RegisterValue::DigitalGain, D_GAIN); }

void TbxRawISPInfoDlg::OnFinishEditIspDGain() { LimitSender(RegisterValue::IspDigitalGain, ISP_D_GAIN); }

void TbxRawISPInfoDlg::OnFinishEditRatio0() { LimitAndCommit(ratioEdits[0], RegisterValue::WdrRatio); }

void TbxRawISPInfoDlg::OnFinishEditRatio1() { LimitAndCommit(ratioEdits[1], RegisterValue::WdrRatio); }

void TbxRawISPInfoDlg::OnFinishEditRatio2() { LimitAndCommit(ratioEdits[2], RegisterValue::WdrRatio); }

void TbxRawISPInfoDlg::OnFinishEditBlR() { LimitAndCommit(blackLevelEdits[0], RegisterValue::BlackLevel); }

void TbxRawISPInfoDlg::OnFinishEditBlGr() { LimitAndCommit(blackLevelEdits[1], RegisterValue::BlackLevel); }

void TbxRawISPInfoDlg::OnFinishEditBlGb() { LimitAndCommit(blackLevelEdits[2], RegisterValue::BlackLevel); }

void TbxRawISPInfoDlg::OnFinishEditBlB() { LimitAndCommit(blackLevelEdits[3], RegisterValue::BlackLevel); }

void TbxRawISPInfoDlg::OnBnClickedBtnSetAllFrames()
{
    if (!record)
        return;
    CommitTyping();
    TbxRawFrameInfo edited;
    QString error;
    if (!CollectFrameEdits(edited, error)) {
        RefuseEdits(error);
        return;
    }
    QString unused;
    for (quint32 f = 0; f < record->frameCount; ++f) {
        TbxRawFrameInfo info = edited;
        info.iso = StoredIso(f);
        record->SetFrameInfo(f, info, unused);
    }
}

void TbxRawISPInfoDlg::OnBnClickedBtnGetBlackLevel()
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        TbxMessageBox::Warning(Tr("Warning"), Tr("Communication is not ready."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    if (!record || !blackLevelItem || blackLevelItem->GetValueNum() != kBlackLevelElements || !blackLevelItem->GetGroup())
        return;
    TbxRegGroup &group = *blackLevelItem->GetGroup();
    group.ReadGroup(true);
    // Show what this read brings, within the read's own time limit.
    CommProxy *proxy = CommProxy::getInstance();
    if (!proxy->WaitFinish(group, kPollMicroseconds) || proxy->GetLastResult(group) != CommProxy::TRANSFER_DONE) {
        TbxMessageBox::Warning(Tr("Warning"), Tr("Wait answer from board timeout."), QMessageBox::Ok,
                               QMessageBox::NoButton, this);
        return;
    }
    quint32 levels[4];
    for (int c = 0; c < 4; ++c) {
        const double v = blackLevelItem->GetValue(quint32(c));
        levels[c] = v > 0 ? quint32(std::min(v, 4294967295.0)) : 0;
        blackLevelEdits[size_t(c)]->setText(QString::number(levels[c]));
    }
    record->SetBlackLevel(levels[0], levels[1], levels[2], levels[3]);
}

void TbxRawISPInfoDlg::OnCbnSelchangeComboIspinfoCompact(int sel)
{
    if (!record)
        return;
    QString message;
    record->SetCompact(sel != 0, message);
    if (!message.isEmpty())
        TbxMessageBox::Warning(Tr("Warnig"), message);
    sliderFrameNum->setMaximum(int(LastFrame()));
    ShowFrame();
    update();
}

void TbxRawISPInfoDlg::OnBnClickedBtnSaveIspInfo()
{
    if (!record)
        return;
    const QString name = record->GetFileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QString path = (dot < 0 ? name : name.left(dot)) + QStringLiteral(".txt");
    QFileDialogEx::CallSave(kTextFileSuffix, kTextFileFilter, path);
    if (path.isEmpty())
        return;
    if (!TbxRawInfoWriter::Save(*record, path)) {
        TbxMessageBox::Error(Tr("ERROR"), Tr("Cannot save ISP infomation data to the selected file!"));
        return;
    }
    TbxMessageBox::Information(Tr("Tunebench"), Tr("Save Success!"));
}

} // namespace RawTools
