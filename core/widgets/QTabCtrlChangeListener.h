#pragma once

#include "TbxCoreExport.h"

class QWidget;

// Listener kept by QTableCtrlEx; listener classes implement OnChange.
class TBXCORE_EXPORT QTabCtrlChangeListener
{
public:
    virtual ~QTabCtrlChangeListener();
    virtual void OnChange(QWidget &page);
};
