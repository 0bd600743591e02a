#pragma once

#include <QString>

// What the layout-driven views need of the tool that hosts them (the tuning tool): the folder
// of the table template in use, below which the "3DNR" folder keeps the layout files. The
// host is the tool manager's current tool; it is looked up at each use and never kept.
class TbxNgLayoutHost
{
public:
    virtual ~TbxNgLayoutHost();

    // The current template folder (application folder, "Templates/", template name); empty
    // while no template was chosen.
    virtual QString GetTemplateFolder() const = 0;

    // The tool manager's current tool as a host; null without a current tool or when it is none.
    static TbxNgLayoutHost *Current();
};
