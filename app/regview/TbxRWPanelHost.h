#pragma once

#include <QString>

class TbxRWPanel;
class TbxRegPage;

// What the register views need of the tool that hosts them (the tuning tool): its read/write
// panel and the register page whose view it showed last. The host is the tool manager's
// current tool; views look it up at each use and never keep it.
class TbxRWPanelHost
{
public:
    virtual ~TbxRWPanelHost();

    // The host's read/write panel, or null.
    virtual TbxRWPanel *GetRWPanel() const = 0;
    // The page shown last; null before the first page is shown and after the table is closed.
    virtual TbxRegPage *GetCurrentPage() const = 0;
    // Shows how a transfer the panel started is going, where the host shows its status (the main
    // window's status bar); a host without one shows nothing.
    virtual void ShowStatus(const QString &text);

    // The tool manager's current tool as a host; null without a current tool or when it is none.
    static TbxRWPanelHost *Current();
    // The auto-write flag of the current host's panel; false without host or panel.
    static bool IsAutoWrite();
};
