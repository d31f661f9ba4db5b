#pragma once

#include <QList>

namespace olvu {

class Feature;

// The running app's features in phase order, looked up by type: a feature reaches a sibling
// as `registry.find<NotebookFeature>()` instead of through a hook of the hub. The registry
// refers to the features; whoever made them keeps them alive. GUI thread.
class FeatureRegistry {
public:
  FeatureRegistry() = default;
  explicit FeatureRegistry(QList<Feature*> features) : all_(std::move(features)) {}

  // Every feature, in phase order.
  const QList<Feature*>& all() const { return all_; }
  // Adds a feature after the others; a feature already there stays where it is.
  void add(Feature& feature) {
    if (!all_.contains(&feature)) all_.append(&feature);
  }

  // The first feature of type T (none when there is no such one).
  template <class T> T* find() const {
    for (Feature* feature : all_)
      if (auto* typed = dynamic_cast<T*>(feature)) return typed;
    return nullptr;
  }

private:
  QList<Feature*> all_;
};

} // namespace olvu
