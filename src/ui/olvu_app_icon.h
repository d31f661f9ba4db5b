#pragma once

#include <QIcon>

namespace olvu {

// Olvu's own icon (":/icons/olvu.svg"), drawn at the usual icon sizes: the windows' icon and
// the picture of Olvu in the permission guide and prompts. Drawn anew at each call: keep it.
// GUI thread.
QIcon olvuAppIcon();

} // namespace olvu
