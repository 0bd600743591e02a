#pragma once

#include <QHash>
#include <QWidget>

#include <initializer_list>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace TbxFmu {

// The FMU mode calculator: image sizes and feature switches of the video pipeline in, the
// VI/VPSS coupling and the modes of FMU0 and FMU1 out, recalculated after every change.
// Every input is clamped into its bounds and written back into its field; a text that is no whole
// number keeps the field's value, with a message naming the field and its bounds.
class TbxFmuCalculatorDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TbxFmuCalculatorDlg(QWidget *parent = nullptr);

    // The rules, reading the controls at the moment of the call.
    int CalcViVpssMode() const;
    int CalcFmu0Mode(int viVpssMode) const;
    int CalcFmu1Mode(int viVpssMode, int fmu0Mode) const;
    int Fmu0DirectCandidate(bool a, bool b, bool c) const;
    int Fmu1EncodeRule(int viVpssMode, int fmu0Mode) const;
    static int AlignUp(int value, int step);

private slots:
    void OnChkEncodeBindJpegChanged(bool state);
    void OnChkEncodeBindH264Changed(bool state);
    void OnChkEncodeBindH265Changed(bool state);
    void OnCheckBoxVPSSfisheyeChanged(bool state);
    void OnCheckBoxChn0MirrorChanged(bool state);
    void OnCheckBoxChanged(bool state);
    void OnPipeNumChanged();
    void OnViImageWidthChanged();
    void OnViImageHeightChanged();
    void OnVencImageWidthChanged();
    void OnVencImageHeightChanged();
    void OnVpssImageWidthChanged();
    void OnVpssImageHeightChanged();
    void OnVpssGdcImageWidthChanged();
    void OnVpssGdcImageHeightChanged();
    void OnExportFMUResults();

private:
    void SetupForm();
    void ConnectEditSignals();
    void ConnectCheckBoxSignals();
    void UpdateVencLimits();
    // Reads the field as a decimal int (its kept value when the text is none, with the message),
    // bounds it, keeps it, writes it back and recalculates.
    void ClampField(QLineEdit *field, int lower, int upper);
    bool AnyChecked(std::initializer_list<const char *> names) const;
    // The number the field shows; its kept value while it shows none.
    int Number(const char *name) const;

    QLineEdit *Edit(const char *name) const;
    QCheckBox *Box(const char *name) const;

    int gdcMinWidth = 120;
    int gdcMinHeight = 88;
    int vencMinWidth = 32;
    int vencMinHeight = 32;
    int vencMaxWidth = 16384;
    int vencMaxHeight = 16384;
    QHash<QString, QLineEdit *> m_edits;
    // By field: the last value taken, and the name a message gives it.
    QHash<QString, int> m_kept;
    QHash<QString, QString> m_fieldNames;
    QHash<QString, QCheckBox *> m_boxes;
};

} // namespace TbxFmu
