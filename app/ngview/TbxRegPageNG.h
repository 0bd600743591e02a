/*
 * Shows a layout-driven page as a Qt widget whose cell widgets stand in one list in the order of
 * the layout's cells. Set the model with SetModelOnly, build the grid once with CreatePage, then
 * change the model or data set with SetModel. Search steps through the matching labels and signals
 * where to scroll.
 */
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;
class TbxRegEditNG;
class TbxRegUIModelPageNG;
class Ui_TbxRegPageNG;
struct TbxRegControlNG;

// The grid of a layout-driven page: labels, edit cells and check cells at the positions the
// layout gives, bound to the current data set of the model.
class TbxRegPageNG : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRegPageNG(QWidget *parent = nullptr);
    ~TbxRegPageNG() override;

    // Gives CreatePage its layout and touches no widget; SetModel also rebinds and refreshes the
    // cells.
    void SetModelOnly(TbxRegUIModelPageNG *model) { m_model = model; }
    TbxRegUIModelPageNG *GetModel() const { return m_model; }
    bool CreatePage();
    void InitLayout();
    bool CreateControls();
    QWidget *CreateLabel(const TbxRegControlNG &cell);
    QWidget *CreateEdit(const TbxRegControlNG &cell);
    QWidget *CreateCheck(const TbxRegControlNG &cell);

    void SetModel(TbxRegUIModelPageNG *model);
    void BindDataSet(TbxRegUIModelPageNG *model);
    void UpdateValues();
    void Search(const QString &text);
    void FindMatches(const QString &text);
    void ShowMatch();

    const std::vector<QWidget *> &GetWidgets() const { return m_widgets; }
    QGridLayout *GetGrid() const { return m_grid; }
    const std::vector<QLabel *> &GetMatches() const { return m_matches; }
    int GetCurrentMatch() const { return m_current; }

signals:
    void RegNGRefreshScroll(int top, int left);

public slots:
    TbxRegEditNG *GetNextDlgTab(QWidget &ctrl);

private:
    Q_DISABLE_COPY(TbxRegPageNG)

    void ClearHighlight();

    TbxRegUIModelPageNG *m_model = nullptr;
    // Owned by the page and deleted in its destructor.
    std::vector<QWidget *> m_widgets;
    QGridLayout *m_grid = nullptr;
    // Points into m_widgets and holds the labels that match m_lastSearch.
    std::vector<QLabel *> m_matches;
    int m_current = 0;
    QString m_lastSearch;
    Ui_TbxRegPageNG *ui = nullptr;
};
