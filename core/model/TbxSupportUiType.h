#pragma once

#include <QtGlobal>

namespace TbxComm {

// Chip-specific user-interface features that tools ask TbxDebugManager::IsSupport about.
// The numbers are fixed; tools pass them as they are.
enum TbxSupportUiTypeE : qint32 {
    SUPPORT_UI_FIRST = 0,
    SUPPORT_UI_LAST = 22,
};

} // namespace TbxComm
