#pragma once

#include "TbxCoreExport.h"

#include <QString>

class QWidget;

// Numbers kept in a widget's window title. The getters check the whole title
// against a number pattern first and leave the output alone when it fails.
class TBXCORE_EXPORT QwidgetUtils
{
public:
    QwidgetUtils();
    ~QwidgetUtils();

    static void SetWndValueInt(QWidget &widget, int value);
    // False also for a title whose number does not fit an int.
    static bool GetWndValueInt(QWidget &widget, int &value);
    // The format is a printf conversion of one double, such as "%.2f".
    static void SetWndValueFloat(QWidget &widget, float value, QString format);
    // False also for a title whose number does not fit a float.
    static bool GetWndValueFloat(QWidget &widget, float &value);
    static void SetWndValueDouble(QWidget &widget, double value, QString format);
    static bool GetWndValueDouble(QWidget &widget, double &value);
};
