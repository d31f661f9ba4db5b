#pragma once

#include "foundation/error.h"

#include <expected>

namespace olvu {

// What the desktop knows of Olvu starting at login.
enum class LoginItemState {
  Enabled,          // registered: the next login starts Olvu
  NotRegistered,    // no login item
  RequiresApproval, // registered, waiting for the user's approval
  NotFound,         // the desktop offers no way to start programs at login
};

// The desktop's registration of Olvu as a program started at login. GUI thread.
class LoginItemService {
public:
  virtual ~LoginItemService() = default;

  virtual LoginItemState state() const = 0;
  virtual std::expected<void, Error> registerItem() = 0;
  virtual std::expected<void, Error> unregisterItem() = 0;
  // Shows the user where login items are managed.
  virtual void openLoginItemsSettings() = 0;
};

} // namespace olvu
