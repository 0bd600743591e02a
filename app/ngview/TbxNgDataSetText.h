#pragma once

#include <QString>
#include <QStringList>

class TbxRegUIModelPageNG;

// The data-set text files of a layout-driven model: the iq-debug kind (a table that mirrors
// the page's grid) and the struct kind (a C-initialiser-like text of the group members), for
// one data set or, with a header and one section per data set, for all of them.
class TbxNgDataSetText
{
public:
    // kind 1 writes the iq-debug kind, any other the struct kind; dataSet -1 writes all.
    static bool Export(TbxRegUIModelPageNG &model, const QString &path, QString &error, int dataSet, int kind);
    // dataSet -1 reads a file with header and sections; any other reads one data set.
    static bool Import(TbxRegUIModelPageNG &model, const QString &path, QString &error, int dataSet);

    // The texts of one data set.
    static bool IqDebugText(const TbxRegUIModelPageNG &model, int dataSet, QString &text, QString &error);
    static QString StructText(const TbxRegUIModelPageNG &model, int dataSet);
    static QString MemberText(const TbxRegUIModelPageNG &model, int group, int dataSet);

    // Whether one data set's table fits the cells; with write the values are also applied.
    static bool ApplyIqDebug(TbxRegUIModelPageNG &model, const QString &block, int dataSet, bool write);
    // The values of one data set's struct text, in order; false (after its message) when they do
    // not fit the model.
    static bool StructValues(const TbxRegUIModelPageNG &model, const QString &block, int dataSet,
                             QStringList &values);
    // Applies checked struct values to the data set and writes its groups.
    static void ApplyStructValues(TbxRegUIModelPageNG &model, const QStringList &values, int dataSet);

private:
    static bool ImportAll(TbxRegUIModelPageNG &model, const QStringList &lines, QString &error);
    static bool ImportOne(TbxRegUIModelPageNG &model, const QStringList &lines, QString &error, int dataSet);
};
