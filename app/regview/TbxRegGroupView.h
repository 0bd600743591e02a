#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QMouseEvent;
class TbxRegFieldView;
class TbxRegGroup;
class TbxRegItem;
class Ui_TbxRegGroupView;

// The box of one register group on a page: a head with the group's name and commands (read,
// write, display switch, radix, expand) with two snapshot sets in the expanded head, and one
// row per visible item below it. Gives every item of the group its position on the page.
class TbxRegGroupView : public QWidget
{
    Q_OBJECT

public:
    explicit TbxRegGroupView(QWidget *parent = nullptr);
    ~TbxRegGroupView() override;

    // Stores the group (not owned).
    void SetRegGroup(TbxRegGroup *group);
    TbxRegGroup *GetRegGroup() const { return m_group; }
    // Builds the rows, sizes the box, positions the items and connects the head; returns 0.
    int InitGroupView();
    void InitGroupHead();
    // Items get (x, y + head height + 29 * their index in the group).
    void SetItemPositions(long x, long y);
    void UpdateSelection();
    const std::vector<std::pair<TbxRegItem *, TbxRegFieldView *>> &GetRows() const { return m_rows; }
    bool IsHeadExpanded() const { return m_expanded; }

public slots:
    void OnBnClickedRead();
    void OnBnClickedWrite();
    void OnBnClickedSwitchDisplay();
    void OnBnClickedButtonRegGroupViewSave1();
    void OnBnClickedButtonRegGroupViewSave2();
    void OnBnClickedButtonRegGroupViewLoad1();
    void OnBnClickedButtonRegGroupViewLoad2();
    void OnCbnSelchangeComboReggroupviewRadix(int index);
    void OnBnClickedButtonAdv();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    Q_DISABLE_COPY(TbxRegGroupView)

    void InitToolTips();
    void InitConnections();
    void SaveSet(unsigned set);
    void LoadSet(unsigned set);

    TbxRegGroup *m_group = nullptr;
    Ui_TbxRegGroupView *ui = nullptr;
    std::vector<std::pair<TbxRegItem *, TbxRegFieldView *>> m_rows;
    bool m_expanded = false;
};
