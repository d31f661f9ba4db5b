#pragma once

#include "platform/login_item_service.h"

#include <optional>

namespace olvu {

// A login item the test sets up: its state, and a failure for the next calls.
class FakeLoginItemService final : public LoginItemService {
public:
  LoginItemState state() const override { return current; }
  std::expected<void, Error> registerItem() override {
    ++registerCalls;
    if (registerFailure) {
      if (stateAfterFailure) current = *stateAfterFailure;
      return std::unexpected(*registerFailure);
    }
    current = LoginItemState::Enabled;
    return {};
  }
  std::expected<void, Error> unregisterItem() override {
    ++unregisterCalls;
    if (unregisterFailure) return std::unexpected(*unregisterFailure);
    current = LoginItemState::NotRegistered;
    return {};
  }
  void openLoginItemsSettings() override { ++settingsOpened; }

  LoginItemState current = LoginItemState::NotRegistered;
  std::optional<Error> registerFailure;
  std::optional<Error> unregisterFailure;
  // What the desktop reports after a failed registration (unchanged when empty).
  std::optional<LoginItemState> stateAfterFailure;
  int registerCalls = 0;
  int unregisterCalls = 0;
  int settingsOpened = 0;
};

} // namespace olvu
