#pragma once

#include <QString>

namespace olvu {

// The login name of the user running this process; empty when the system has none for it.
QString ownUserName();

} // namespace olvu
