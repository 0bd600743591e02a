#pragma once

#include "curves/TbxCurveBase.h"

#include <QString>

class TbxRegPage;

// The special views of curve pages: one table of module key, condition (chip, page switch),
// tab name and view, read in order. Every view class of the program has its rows here.
class TbxParamViewTable
{
public:
    // The views for the page on the loaded table's chip.
    static TbxSpecialTabs Create(const TbxRegPage &page);
    static TbxSpecialTabs Create(const TbxRegPage &page, const QString &chip);
    // The tab names that Create gives, without making the views.
    static QStringList TabNames(const TbxRegPage &page, const QString &chip);
};
