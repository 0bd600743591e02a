#pragma once

#include "paramviews/TbxToneCurveView.h"

#include <vector>

class QComboBox;
class QLabel;
class QVBoxLayout;

// The DRC tone-mapping curve of four items (asymmetry, second pole, stretch, compression),
// sampled at the chip's 201 positions and drawn linear and on the log scale.
class TbxDRCTMView : public TbxToneCurveView
{
    Q_OBJECT

public:
    // The curve's mirroring and knee strength m that an asymmetry gives.
    struct Shape
    {
        bool mirrored = false;
        double m = 0;
    };

    explicit TbxDRCTMView(QWidget *parent = nullptr);
    ~TbxDRCTMView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    static Shape ShapeOf(int asymmetry);
    // y at each of the count positions for the four item values (each 0 to 255).
    static std::vector<double> ToneCurve(int asymmetry, int secondPole, int stretch, int compression,
                                         const double *positions, int count);
    // The export text of the y values for the save type: reverse point order, 16 a line.
    static QString FormatText(const std::vector<double> &values, int saveType);

    QComboBox *GetModeBox() const { return m_mode; }

public slots:
    void OnDataItemChanged();
    void OnCbnSelchangeComboCurveMode(int cur);
    void OnBnClickedBtnToSet1();
    void OnBnClickedBtnToSet2();
    void OnBnClickedBtnLoadSet1();
    void OnBnClickedBtnLoadSet2();
    void OnBnClickedButtonExport();

private:
    Q_DISABLE_COPY(TbxDRCTMView)

    void BuildForm();
    bool InitCurves();
    void InitLayout();
    bool WriteText(const QString &path, int saveType) const;
    // Low 8 bits of the truncated element 0 of item i.
    int ByteOf(int i) const;

    QLabel *m_modeLabel = nullptr;
    QComboBox *m_mode = nullptr;
    QVBoxLayout *m_itemLayout = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_to[2] = {nullptr, nullptr};
    QPushButton *m_load[2] = {nullptr, nullptr};
};
