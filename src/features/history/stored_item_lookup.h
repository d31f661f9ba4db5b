#pragma once

#include "store/clipboard_item_lookup.h"

#include <QUuid>

#include <optional>

namespace olvu {

class AppContext;

// The stored item of `id` in the app's open store, its payloads left in the store; none when
// it is gone or no store is open. One row read on the GUI thread, for what must answer now
// (a menu being built, a key's check that the item still exists).
std::optional<StoredClipboardItem> lookUpStoredItem(const AppContext& app, const QUuid& id);

// The same with its payloads loaded (a picture's bytes); none when the item is gone or its
// payloads cannot be read.
std::optional<StoredClipboardItem> lookUpStoredItemWithPayload(const AppContext& app,
                                                               const QUuid& id);

} // namespace olvu
