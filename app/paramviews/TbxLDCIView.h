#pragma once

#include "paramviews/TbxScrollParamView.h"

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QPushButton;
class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;
class TbxCurveModel;
class TbxRegFieldView;
class TbxRegItem;

// The LDCI weights: the Gaussian low-pass sigma with its nine filter taps, and the positive and
// negative weight groups (weight, sigma, mean) with their 33-sample weight curves, for the manual
// level and sixteen ISO levels chosen in a combo box. Each group keeps two sets in memory, the
// weight groups one pair per level.
class TbxLDCIView : public TbxScrollParamView
{
    Q_OBJECT

public:
    static constexpr int LEVELS = 17;
    static constexpr int COLUMNS = 6;

    explicit TbxLDCIView(QWidget *parent = nullptr);
    ~TbxLDCIView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void InitConnections() override;

    // The item name of a level's column on the platform; empty where the platform names none.
    static QString LevelItemPattern(int platform, int column);

    QComboBox *GetLevelBox() const { return m_levelBox; }
    TbxRegItem *GetLevelItem(int level, int column) const;
    TbxRegFieldView *GetLevelRow(int level, int column) const;
    TbxCurve *GetCurve(int k) const;
    TbxCurveCtrl *GetChart(int k) const;
    int GetCurrentLevel() const { return m_level; }

public slots:
    void OnCbnSelchangeComboLdci(int cur);
    void OnDataItemChanged(TbxRegItem *item);
    void OnBnClickedBtnLpfSet1();
    void OnBnClickedBtnLpfSet2();
    void OnBnClickedBtnLpfLoad1();
    void OnBnClickedBtnLpfLoad2();
    void OnBnClickedBtnPosSet1();
    void OnBnClickedBtnPosSet2();
    void OnBnClickedBtnPosLoad1();
    void OnBnClickedBtnPosLoad2();
    void OnBnClickedBtnNegSet1();
    void OnBnClickedBtnNegSet2();
    void OnBnClickedBtnNegLoad1();
    void OnBnClickedBtnNegLoad2();

private:
    Q_DISABLE_COPY(TbxLDCIView)

    enum Group { LPF = 0, POSITIVE = 1, NEGATIVE = 2 };
    using GroupSets = std::array<std::array<std::vector<double>, 2>, LEVELS>;

    void BuildForm();
    QWidget *BuildGroup(Group group, const char *name, const char *buttonPrefix);
    bool BuildCharts();
    bool BindLpfItem();
    bool BindLevelItems();
    static TbxRegFieldView *MakeRow(TbxRegItem *item);
    int ShownLevel() const;
    void UpdateLpfCurve();
    // The positive (first column 0) or negative (3) weight curve of a level.
    void UpdateWeightCurve(int level, Group group);
    void StoreGroupSet(Group group, int set);
    void LoadGroupSet(Group group, int set);
    void StoreLpfSet(int set);
    void LoadLpfSet(int set);
    void UpdateLoadButtons(int level);

    int m_platform = 0;
    TbxRegPage *m_page = nullptr;
    int m_level = 0;
    TbxRegItem *m_lpfItem = nullptr;
    TbxRegFieldView *m_lpfRow = nullptr;
    std::array<std::array<TbxRegItem *, COLUMNS>, LEVELS> m_items{};
    std::array<std::array<TbxRegFieldView *, COLUMNS>, LEVELS> m_rows{};
    std::vector<TbxRegItem *> m_bound;
    std::unique_ptr<TbxCoordinateModel> m_coordinates[2];
    std::unique_ptr<TbxCurveModel> m_curveModels[2];
    TbxCurveCtrl *m_charts[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<TbxCurve> m_curves[3];

    QComboBox *m_levelBox = nullptr;
    QWidget *m_groups[3] = {nullptr, nullptr, nullptr};
    QGridLayout *m_groupGrids[3] = {nullptr, nullptr, nullptr};
    QPushButton *m_to[3][2] = {};
    QPushButton *m_load[3][2] = {};
    int m_lpfSets[2] = {0, 0};
    GroupSets m_positiveSets;
    GroupSets m_negativeSets;
};
