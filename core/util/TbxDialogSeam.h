#pragma once

#include "TbxCoreExport.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

// The one place where file dialogs and message boxes are run. By default the
// real Qt dialogs are shown; a test installs a responder that answers instead
// and reads back every request made while it was installed. GUI thread only.
//
// File dialogs start beside the last file chosen (PathManager's last folder), or
// in the user's home before any was chosen: an empty or relative start path is
// taken inside that folder. A name chosen in a save dialog without a suffix gets
// the extension of the chosen name filter (else the default suffix), and every
// accepted choice becomes the last folder.
class TBXCORE_EXPORT TbxDialogSeam
{
public:
    enum Kind {
        FileDialog,   // a QFileDialog set up from the request and run modally
        SaveFileName, // the platform save dialog (QFileDialog::getSaveFileName)
        MessageBox,   // a QMessageBox
        ModalDialog,  // a dialog of the program, run modally (Request::dialog)
    };

    struct Request {
        Kind kind = FileDialog;
        QString title;
        QString text; // message box text
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        QString defaultSuffix;
        QString filter;    // empty: no name filter
        QString startPath; // empty: the start folder; relative: inside it
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::NoButton;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QWidget *parent = nullptr;
        // ModalDialog: the prepared dialog. A responder may work its controls; the answer
        // tells whether it was accepted.
        QDialog *dialog = nullptr;
    };

    struct Answer {
        bool accepted = false;
        QStringList selected; // chosen files or folder, in selection order
        QString selectedFilter; // the name filter chosen; empty: the first
        QMessageBox::StandardButton button = QMessageBox::NoButton;
    };

    using Responder = std::function<Answer(const Request &)>;

    // Installs responder (an empty one restores the real dialogs) and clears the record.
    static void SetResponder(Responder responder);
    static bool HasResponder();
    // Requests made since the responder was installed, oldest first.
    static const std::vector<Request> &Requests();

    static Answer Run(const Request &request);
    // The folder a file dialog starts in: the last folder chosen, else the user's home.
    static QString StartFolder();
    // Runs dialog modally as a ModalDialog request titled by the dialog, its texts fitted first
    // (TbxFormFit::WidenToTexts); true when it was accepted.
    static bool RunModal(QDialog &dialog, QWidget *parent = nullptr);

    // Installs a responder for the lifetime of the guard.
    class ScopedResponder
    {
    public:
        explicit ScopedResponder(Responder responder) { SetResponder(std::move(responder)); }
        ~ScopedResponder() { SetResponder(Responder()); }
        ScopedResponder(const ScopedResponder &) = delete;
        ScopedResponder &operator=(const ScopedResponder &) = delete;
    };

private:
    static Answer Dispatch(const Request &request);
};
