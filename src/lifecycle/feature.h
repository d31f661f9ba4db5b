#pragma once

#include "model/app_settings.h"
#include "store/clipboard_item_lookup.h"

namespace olvu {

class AppContext;

// What a stored settings edit asks of the feature areas.
struct SettingsSaved {
  // The user chose another storage provider (it takes effect at the next launch).
  bool syncProviderChanged = false;
  // A document-text or OCR limit changed: eligible items are indexed again.
  bool searchLimitsChanged = false;
};

// A feature area as the app drives it: the phases of the app's life. Each phase is called on
// every feature, in the order the features were registered, on the GUI thread. A feature
// overrides the phases it takes part in and reaches its siblings and the app-wide services
// through the context; anything else it needs it is given when it is made, or observes itself.
class Feature {
public:
  virtual ~Feature() = default;

  // The app's own services exist; it holds no store yet.
  virtual void created(AppContext&) {}
  // The app holds its store. The default settings row is not inserted yet, so what is
  // decided from a store never used before (the welcome items) is decided here.
  virtual void storeAttached(AppContext&) {}
  // The settings row exists: load what the feature keeps in the store and in the row, set up
  // its monitors and panels.
  virtual void configured(AppContext&, const AppSettings& /*row*/) {}
  // The start-up task, on the next event-loop turn: the mirrors show the stored settings.
  virtual void started(AppContext&) {}
  // The deferred warm-up, one feature per event-loop turn, once no panel is in use.
  virtual void warmedUp(AppContext&) {}
  // A copy became a stored item (new or refreshed).
  virtual void captureStored(AppContext&, const StoredClipboardItem&) {}
  // A settings edit was stored.
  virtual void settingsSaved(AppContext&, const SettingsSaved&) {}
  // The main store saved; what is shown from it is refreshed.
  virtual void historySaved(AppContext&) {}
  // Olvu became the active application.
  virtual void appActivated(AppContext&) {}
  // The app goes away; the feature lets go of what refers to it.
  virtual void shuttingDown(AppContext&) {}
  // A live switch replaces the store: the feature lets go of everything built over the store
  // it had (its context is about to go away). `storeAttached` and `configured` follow with
  // the new store, or with the same one again when the switch failed.
  virtual void storeDetached(AppContext&) {}
};

} // namespace olvu
