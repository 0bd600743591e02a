#pragma once

#include <QComboBox>

// Base of the tool-bar combo boxes: a change of the current entry reaches
// OnInterfaceSelectionChanged, which subclasses override.
class ActionComBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ActionComBox(QWidget *parent = nullptr);
    ~ActionComBox() override;

public slots:
    virtual void OnInterfaceSelectionChanged(int index);
};
