#pragma once

#include "names/TbxRawNames.h"
#include "record/TbxRawFrameInfo.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class TbxRegItem;

namespace RawTools {

class TbxRawFileInst;

// Shows and edits the ISP information of one RAW record: per frame the exposure times and gains of
// up to four exposures and the WDR ratios, the file's black levels (also taken from the board's
// registers), the compact storage switch and the save as an information file. Every edit goes
// into the record at once.
class TbxRawISPInfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxRawISPInfoDlg(QWidget *parent = nullptr);

    // Borrows the record until the dialog ends.
    void SetRawInfo(TbxRawFileInst &record);
    quint32 CurrentFrame() const { return currentFrame; }

public slots:
    void Dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void OnBnClickedBtnFrameStart();
    void OnBnClickedBtnFramePrev();
    void OnBnClickedBtnFrameNext();
    void OnBnClickedBtnFrameEnd();
    void OnSliderMove(int pos);
    void OnFinishEditNum();
    void OnFinishEditExp();
    void OnFinishEditAGain();
    void OnFinishEditDGain();
    void OnFinishEditIspDGain();
    void OnFinishEditRatio0();
    void OnFinishEditRatio1();
    void OnFinishEditRatio2();
    void OnFinishEditBlR();
    void OnFinishEditBlGr();
    void OnFinishEditBlGb();
    void OnFinishEditBlB();
    void OnBnClickedBtnSetAllFrames();
    void OnBnClickedBtnGetBlackLevel();
    void OnCbnSelchangeComboIspinfoCompact(int sel);
    void OnBnClickedBtnSaveIspInfo();

private:
    enum Kind { EXP_TIME, ISP_D_GAIN, A_GAIN, D_GAIN, KIND_COUNT };

    void BuildForm();
    void ConnectSignals();
    void ShowValues(quint32 frame);
    void ShowFrame();
    // False with a warning, and the edits showing the record again, when the edit holds no word.
    bool ClampEdit(QLineEdit *edit, RegisterValue value);
    void ShowBlackLevels();
    // The edits shown again from the record, then a warning with error; false.
    bool RefuseEdits(const QString &error);
    // Commits the frame and black level edits, or nothing (after RefuseEdits) when one holds no number.
    void CommitEdits();
    void CommitTyping();
    // The frame's words as the edits show them; false with the message naming the edit that holds no number.
    bool CollectFrameEdits(TbxRawFrameInfo &info, QString &error) const;
    void LimitSender(RegisterValue value, Kind kind);
    void LimitAndCommit(QLineEdit *edit, RegisterValue value);
    quint32 LastFrame() const;
    quint32 StoredIso(quint32 frame) const;

    TbxRawFileInst *record = nullptr;
    quint32 currentFrame = 0;
    TbxRegItem *blackLevelItem = nullptr;
    // The edits of exposure e of each value kind, and of the ratios and black levels.
    std::array<std::array<QLineEdit *, 4>, KIND_COUNT> frameEdits = {};
    std::array<QLineEdit *, 3> ratioEdits = {};
    std::array<QLineEdit *, 4> blackLevelEdits = {};
    QLineEdit *edFrameNum = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnEnd = nullptr;
    QSlider *sliderFrameNum = nullptr;
    QComboBox *comCompact = nullptr;
    QPushButton *btnSet = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnSave = nullptr;
};

} // namespace RawTools
