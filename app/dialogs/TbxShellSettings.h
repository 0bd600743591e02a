#pragma once

// The shell's three preferences, kept in the default settings file. The two read
// options are stored per connection back-end ("Action.<index>").
class TbxShellSettings
{
public:
    TbxShellSettings();

    // Reads the flags; a missing key counts as "1".
    void Load();
    // Writes the flags as "1" or "0".
    void Save() const;

    bool showGuide = false;
    bool autoRead = false;
    bool pageRead = false;
};
