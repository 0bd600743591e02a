#pragma once

#include <QWidget>

#include <memory>

namespace TbxFrame {

// The RAW frame held by the agent as its four Bayer components, one quadrant each, with the
// channel's name in each quadrant.
class CompoGraph : public QWidget
{
    Q_OBJECT

public:
    explicit CompoGraph(QWidget *parent = nullptr);
    ~CompoGraph() override;

    // Where the component image is drawn: the largest centred rectangle of its proportions.
    QRect ImageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The "RAW Components" tab.
class RawCompoPage : public QWidget
{
    Q_OBJECT

public:
    explicit RawCompoPage(QWidget *parent = nullptr);
    ~RawCompoPage() override;

    void Refresh();
    CompoGraph *Graph() const { return m_graph; }

private:
    CompoGraph *m_graph = nullptr;
};

} // namespace TbxFrame
