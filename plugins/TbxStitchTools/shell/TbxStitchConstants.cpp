/*
 * Asks the path manager for the temporary folder on every call.
 */
#include "shell/TbxStitchConstants.h"

#include "util/PathManager.h"

namespace TbxStitch {

QString TempFolder() { return PathManager::GetInstance()->GetTmpPath(); }

} // namespace TbxStitch
