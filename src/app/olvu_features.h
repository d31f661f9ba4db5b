#pragma once

#include "app/clipboard_history_feature.h"
#include "app/model_bound_feature.h"
#include "app/quick_paste_data_feature.h"
#include "features/applications/applications_feature.h"

#include <QList>

#include <type_traits>

namespace olvu {

class AppModel;
class Feature;

// The feature areas of the running app, one object each, in the order the model drives
// them through their phases: the clipboard history, the applications, then the QuickPaste
// data layer.
class OlvuFeatures final {
public:
  // `iconDirectory`: where application icons are cached (empty: the default folder).
  explicit OlvuFeatures(ClipboardHistoryFeature::Services history,
                        const QString& iconDirectory = {});
  ~OlvuFeatures();
  OlvuFeatures(const OlvuFeatures&) = delete;
  OlvuFeatures& operator=(const OlvuFeatures&) = delete;

  ClipboardHistoryFeature& history() { return history_; }
  ApplicationsFeature& applications() { return applications_; }
  QuickPasteDataFeature& quickPasteData() { return quickPasteData_; }
  // Every feature, in phase order.
  const QList<Feature*>& all() const { return all_; }
  // Adds a feature after the others (before the model is built); one written in app/ gets
  // the model when it is made.
  template <class F> void add(F& feature) {
    all_.append(&feature);
    if constexpr (std::is_base_of_v<ModelBoundFeature, F>) bound_.append(&feature);
  }
  // Hands the model to the features written in app/ and lends the others what they need of it
  // (before their first phase).
  void modelMade(AppModel& model);

private:
  ApplicationsFeature applications_;
  QuickPasteDataFeature quickPasteData_;
  ClipboardHistoryFeature history_;
  QList<Feature*> all_;
  QList<ModelBoundFeature*> bound_;
};

} // namespace olvu
