#pragma once

#include "TbxAFManager.h"

#include "widgets/TbxChartCurve.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

// The control of that object name below the widget; a test failure when there is none.
template <class T> T *Child(const QWidget *widget, const char *name)
{
    T *child = widget->findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Types text into an edit and leaves it.
inline void EditAndLeave(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    QMetaObject::invokeMethod(edit, "editingFinished");
}

inline std::vector<TbxChartCurve::KeyPoint> Points(TbxChartCurve &curve)
{
    std::vector<TbxChartCurve::KeyPoint> points;
    curve.ResetPointer();
    while (const TbxChartCurve::KeyPoint *point = curve.GetCurPoint())
        points.push_back(*point);
    return points;
}

// The manager as the library loads it: default filters, no references.
inline void ResetManager()
{
    TbxAFManager &manager = *TbxAFManager::GetInstance();
    manager.ClearIIRRefs();
    manager.ClearFIRRefs();
    for (int i = 0; i < TbxAFIIRFilter::PARAMS; ++i)
        manager.GetIIRFilter()->SetParam(i, 0);
    for (int i = 0; i < TbxAFFIRFilter::TAPS; ++i)
        manager.GetFIRFilter()->SetParam(i, 0);
    manager.GetIIRFilter()->SetWideBand(false);
    manager.GetIIRFilter()->SetIIRShift(0);
}
