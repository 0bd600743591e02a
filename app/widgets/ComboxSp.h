#pragma once

#include <QComboBox>

class QWheelEvent;

// A combo box on which the mouse wheel never changes the choice.
class ComboxSp : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboxSp(QWidget *parent = nullptr);
    ~ComboxSp() override;

protected:
    void wheelEvent(QWheelEvent *event) override;
};
