#pragma once

#include "paramviews/TbxManualIsoCurveView.h"

class QPushButton;
class TbxRegGroup;

// The YUV sharpen curves: luma weight, texture and edge strength and their motion variants,
// the first "Curve_num" of them, each with its manual and ISO item; the luma weight's ISO item
// takes part only with "LumaWgtSwitch". On the page "YUV Sharpen" the attribute group can be
// read from the board and saved as a C header.
class TbxSharpenView : public TbxManualIsoCurveView
{
    Q_OBJECT

public:
    static constexpr int MAX_CURVES = 5;

    explicit TbxSharpenView(QWidget *parent = nullptr);
    ~TbxSharpenView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    static constexpr int READ_DEADLINE_MS = 10000;

    int GetPlatform() const { return m_platform; }
    // How long the header export waits for the board's answer to its read.
    void SetReadDeadline(int ms) { m_readDeadlineMs = ms; }
    QWidget *GetSaveRow() const { return m_saveRow; }
    // Reads the page's sharpen attribute group from the board (when linked) and writes its
    // header text to path; false, with a message where one is due, when nothing was written.
    bool ExportHeaderFile(const QString &path);

public slots:
    void OnCbnSelchangeComboLuma(int cur) { SelectRow(0, cur); }
    void OnCbnSelchangeComboTexture(int cur) { SelectRow(1, cur); }
    void OnCbnSelchangeComboEdge(int cur) { SelectRow(2, cur); }
    void OnCbnSelchangeComboMoTexture(int cur) { SelectRow(3, cur); }
    void OnCbnSelchangeComboMoEdge(int cur) { SelectRow(4, cur); }
    void OnClickedButtonsHeadfileExport();

private:
    Q_DISABLE_COPY(TbxSharpenView)

    bool ReadFromBoard(TbxRegGroup &group);

    const int m_platform;
    TbxRegPage *m_page = nullptr;
    QWidget *m_saveRow = nullptr;
    QPushButton *m_saveButton = nullptr;
    int m_readDeadlineMs = READ_DEADLINE_MS;
};
