#pragma once

#include "OrbViewPart.h"

// The log viewer's UI part, docked at the bottom.
class TbxLogViewerPart : public OrbViewPart
{
public:
    static const char *const NAME;

    TbxLogViewerPart();
    ~TbxLogViewerPart() override;

    bool CreateWidget() override;
    void OnSearch(const QString &text, OrbUISearchCollection *collection) override;
    void FocusWidget(QWidget *focus) override;
};
