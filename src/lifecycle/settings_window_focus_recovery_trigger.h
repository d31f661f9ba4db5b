#pragma once

namespace olvu {

// The situations after which the settings window is brought back to the front.
enum class SettingsWindowFocusRecoveryTrigger {
  PermissionGuide,    // the permission guide saw the system settings window leave
  SyncProviderSwitch, // a switch of the storage provider and its authorisation
  ModalInteraction,   // dialogs, prompts, pickers and menus started from the settings
};

} // namespace olvu
