#pragma once

#include "TbxCoreExport.h"

class QWidget;

// Forms laid out at fixed positions: texts that need more room than the form gave them (other
// fonts, other metrics) get it, as far as their parent reaches.
class TBXCORE_EXPORT TbxFormFit
{
public:
    // Widens every label and button of the form that no layout manages to the width its text
    // needs, never beyond the right edge of its parent.
    static void WidenToTexts(QWidget &form);
};
