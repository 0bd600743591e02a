#pragma once

#include "curves/TbxSpecialView.h"

#include <QColor>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TbxRegItem;
class TbxRegPage;
struct TbxPalette;

// The colour palettes of a CA page: loads ".pal" files into the shared palette manager, lists
// them, and writes the chosen one into the page's Y, U and V palette items, drawn as a bar.
class TbxCACPView : public TbxSpecialView
{
    Q_OBJECT

public:
    static constexpr int MAX_FILES = 20;

    explicit TbxCACPView(QWidget *parent = nullptr);
    ~TbxCACPView() override;

    bool SetRegPage(TbxRegPage *page) override;
    void SetTabIndex(int index) override { m_tabIndex = index; }
    void InitConnections() override;
    void ScrollTo(int, int) override {}

    void ApplyPalette(int index);
    void RefreshPaletteList();
    const std::vector<QColor> &GetColors() const { return m_colors; }
    QListWidget *GetList() const { return m_list; }

    // The colour of a palette entry; invalid when it lies outside the RGB cube.
    static QColor EntryColor(int y, int u, int v);

public slots:
    void OnBnClickedButtonBrowsePalettes();
    void OnBnClickedButtonDeletePalette();
    void OnNMclk(QListWidgetItem *item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY(TbxCACPView)

    enum Channel { CHANNEL_Y = 0, CHANNEL_U = 1, CHANNEL_V = 2 };

    // The palette item of a channel by the platform's keys; null without one.
    TbxRegItem *LutItem(int channel) const;
    void FillWhite();

    TbxRegPage *m_page = nullptr;
    std::vector<QColor> m_colors;
    int m_platform = 0;
    QPushButton *m_btnBrowse = nullptr;
    QPushButton *m_btnDel = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_bar = nullptr;
};
