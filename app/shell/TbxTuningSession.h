#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TbxRegPage;
class TbxXmlInstance;

// The shell's side of the loaded Tbx table: opening, closing and saving it, and one
// page view per register page, created on first use and owned until the table closes.
// Every successful open ends with TableOpened.
class TbxTuningSession : public QObject
{
    Q_OBJECT

public:
    TbxTuningSession();
    ~TbxTuningSession() override;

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

    // The name the shell shows for the table opened last: a template's name, or the device
    // full name of a data file.
    QString OpenedTableName() const;
    // False when the open only gave saved values to the table that stays open.
    bool OpenedNewTable() const;

    // The open table's values were saved to (or read from) this data file.
    void NoteTableFile(const QString &path);

    // The proposed file name of a session saved before a table is closed.
    static QString ProposedFileName(const QString &fullName, const QString &sdkVersion, const QString &stamp);

    TbxRegPage *currentPage = nullptr;
    bool valuesFromFile = false;
    std::vector<std::pair<TbxRegPage *, QWidget *>> views;

signals:
    void TableOpened();

private:
    // Reads the file with these flags into a fresh document; null (its error shown) when it
    // cannot be read. The open table is left as it is.
    std::unique_ptr<TbxXmlInstance> ReadTableFile(const QString &path, quint64 flags);
    // Hands the document to the table manager as the new table and shows it.
    bool ShowNewTable(std::unique_ptr<TbxXmlInstance> document, quint64 flags, bool fromDataFile);
    bool Opened(const QString &name, bool newTable);
    // Asks before the open table and the open tools that a table of the document's chip closes
    // are closed, naming the tools; false when the user keeps them. True without a question when
    // nothing closes.
    bool ConfirmClose(const TbxXmlInstance &document);
    // Has the main window keep the open tools that a table of the document's chip leaves open.
    void KeepToolsFor(const TbxXmlInstance &document);
    // The folder a session save starts in: that of the table's data file (opened or saved last),
    // the application's data folder when there is none or it is a template folder.
    QString SaveFolder() const;

    QString m_openedName;
    // Folder of the data file the open table was read from or saved to; empty for a template.
    QString m_tableFolder;
    bool m_newTable = false;
};
