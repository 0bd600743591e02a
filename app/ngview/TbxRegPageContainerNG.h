#pragma once

#include <QWidget>

class QEvent;
class QObject;
class QTimer;
class TbxRegPageCtrlBarNG;
class TbxRegPageNG;
class TbxRegUIModelPageNG;
class Ui_TbxRegPageContainerNG;

// The scroll area of a layout-driven page: the control bar above the grid, both following the
// model and data set that the register view selects.
class TbxRegPageContainerNG : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRegPageContainerNG(QWidget *parent = nullptr);
    ~TbxRegPageContainerNG() override;

    void SetModel(TbxRegUIModelPageNG *model, bool update);
    TbxRegUIModelPageNG *GetModel() const { return m_model; }
    void CreateViews();
    void UpdateView();
    void Search(const QString &text);
    void UpdateLoadButtons(TbxRegUIModelPageNG *model, int index);
    // Scrolls the area: vertically to y, horizontally to x.
    void ScrollTo(int x, int y);

    TbxRegPageCtrlBarNG *GetBar() const { return m_bar; }
    TbxRegPageNG *GetPage() const { return m_page; }
    Ui_TbxRegPageContainerNG *ui = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void RegNgSignatureChanged();

public slots:
    void OnDataGroupChange();
    void RegNGChanged();
    void OnRefreshPageScrollPos(int top, int left);

private slots:
    void OnGroupChangesSettled();

private:
    Q_DISABLE_COPY(TbxRegPageContainerNG)

    void ConnectGroups(const TbxRegUIModelPageNG *model);

    TbxRegUIModelPageNG *m_model = nullptr;
    TbxRegPageCtrlBarNG *m_bar = nullptr;
    TbxRegPageNG *m_page = nullptr;
    // Gathers a burst of group notifications (a page read) into one refresh.
    QTimer *m_groupChanges = nullptr;
};
