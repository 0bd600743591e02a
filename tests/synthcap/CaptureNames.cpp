/*
 * Reads the light and the ISO out of a capture name and checks which names may serve as file base
 * names. The readers are plain text searches that return a fallback value when nothing fits.
 */
#include "CaptureNames.h"

#include "Colorimetry.h"

#include <cctype>

namespace synthcap {

namespace {

std::string Upper(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The digits after a three-letter marker at its first occurrence, up to the next "_".
int NumberAfter(const std::string &name, const char *marker, int missing)
{
    const size_t at = name.find(marker);
    if (at == std::string::npos)
        return missing;
    std::string rest = name.substr(at + 3);
    const size_t cut = rest.find('_');
    if (cut != std::string::npos)
        rest = rest.substr(0, cut);
    // Nine digits at most, so stoi cannot overflow: 999999999 still fits a 32-bit int.
    if (rest.empty() || rest.size() > 9)
        return missing;
    for (char c : rest)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return missing;
    return std::stoi(rest);
}

} // namespace

int LightIndexFromName(const std::string &name)
{
    const std::string upper = Upper(name);
    for (int i = 0; i < LightCount(); ++i) {
        const std::string suffix = std::string("_") + LightName(i);
        const size_t at = upper.find(suffix);
        if (at == std::string::npos)
            continue;
        const size_t end = at + suffix.size();
        // In "A_HDR_H" the first "_H" is followed by "D", so H is passed over although the name
        // ends in "_H".
        if (end == upper.size() || upper[end] == '_')
            return i;
    }
    return LightCount();
}

int IsoFromName(const std::string &name) { return NumberAfter(name, "iso", 0); }

// Can differ from IsoFromName: "Isolated_iso200" gives 200 there, but here the first "ISO" is
// followed by "LATED", which gives -1.
int IsoFromUpperName(const std::string &name) { return NumberAfter(Upper(name), "ISO", -1); }

bool IsSafeBaseName(const std::string &name)
{
    // Refusing a leading dot also rules out "." and "..".
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    for (char c : name) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace synthcap
