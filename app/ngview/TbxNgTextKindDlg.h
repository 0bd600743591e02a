#pragma once

#include <QDialog>

#include <functional>

class QRadioButton;

// Asks for the kind of a data-set text export: "3DNRX_DEBUG_TYPE" (preselected, kind 1) or
// "3DNRX_STRUCT_TYPE" (kind 2). Stands in for the curve editors' text-type dialog in its
// 3DNR-X mode until that dialog is part of the program.
class TbxNgTextKindDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TbxNgTextKindDlg(QWidget *parent = nullptr);
    ~TbxNgTextKindDlg() override;

    // -1 until accepted; then 1 for the debug kind and 2 for the struct kind.
    int GetType() const { return m_type; }

    // Runs the dialog modally; false when it is not accepted. A test installs a responder
    // that answers instead (kind 1 or 2, anything else counts as cancelled).
    static bool Ask(int &kind);
    using Responder = std::function<int()>;
    static void SetResponder(Responder responder);

public slots:
    void OnAccepted();

private:
    Q_DISABLE_COPY(TbxNgTextKindDlg)

    QRadioButton *m_debug = nullptr;
    QRadioButton *m_struct = nullptr;
    int m_type = -1;
};
