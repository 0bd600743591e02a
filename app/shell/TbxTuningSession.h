#pragma once

#include <QString>
#include <utility>
#include <vector>

class QWidget;
class TbxRegPage;

// The shell's side of the loaded Tbx table: opening, closing and saving it, and one
// page view per register page, created on first use and owned until the table closes.
class TbxTuningSession
{
public:
    TbxTuningSession();
    ~TbxTuningSession();

    TbxTuningSession(const TbxTuningSession &) = delete;
    TbxTuningSession &operator=(const TbxTuningSession &) = delete;

    // A template (fromDataFile false) always becomes a new table; a data file becomes a
    // new table or, on request, only gives its saved values to the open table.
    bool OpenTable(const QString &path, bool fromDataFile);
    // 1 to go on; QMessageBox::Cancel when the caller must stop (also after a failed save).
    int AskSaveSession();
    void CloseTable();
    void ShowLoadedTable();
    QWidget *FindView(TbxRegPage *page) const;
    void ShowPage(TbxRegPage *page, bool activate);
    void ShowFirstPage();
    QWidget *CreateView(TbxRegPage *page);

    // The proposed file name of a session saved before a table is closed.
    static QString ProposedFileName(const QString &fullName, const QString &sdkVersion, const QString &stamp);

    TbxRegPage *currentPage = nullptr;
    bool valuesFromFile = false;
    std::vector<std::pair<TbxRegPage *, QWidget *>> views;

private:
    bool LoadNewTable(const QString &path, quint64 flags, bool fromDataFile);
    // Whether the file loads with these flags; else its error is shown.
    bool CheckTableFile(const QString &path, quint64 flags);
    bool ConfirmClose();
};
