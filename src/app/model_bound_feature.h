#pragma once

namespace olvu {

class AppModel;

// A feature written in app/ is wiring over the whole model, made before it: the model hands
// itself over when it is made, before the first phase, so such a feature never has to take
// its `AppContext` for the model. Features in their own folders see the context alone.
class ModelBoundFeature {
public:
  void bindModel(AppModel& model) { boundModel_ = &model; }

protected:
  ModelBoundFeature() = default;
  ~ModelBoundFeature() = default;
  // The model that drives this feature (bound before its first phase).
  AppModel& boundModel() const { return *boundModel_; }

private:
  AppModel* boundModel_ = nullptr;
};

} // namespace olvu
