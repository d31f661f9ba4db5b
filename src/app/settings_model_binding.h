#pragma once

#include "app/app_model.h"
#include "app/settings_row_writer.h"
#include "settings/pages/settings_binding.h"
#include "settings/settings_save.h"

#include <QPointer>

#include <type_traits>

namespace olvu {

// A settings control's binding to one published model value: it reads the value, writes
// through `write` (the model's setter or shared save) and hears the value's changes. It
// holds the model weakly. `Owner` is the model or the settings mirrors it shows.
template <class T, class Owner>
SettingsBinding<T> modelBinding(AppModel& model, Published<T> Owner::*value,
                                std::function<void(AppModel&, const T&)> write) {
  static_assert(std::is_base_of_v<Owner, AppModel>);
  QPointer<AppModel> weak(&model);
  return {[weak, value] { return weak ? (weak.data()->*value)() : T{}; },
          [weak, write](const T& v) {
            if (weak && write) write(*weak, v);
          },
          {&(model.*value)}};
}

// A value of the shared save: the control's one value laid over the model's values.
template <class T, class Owner>
SettingsBinding<T> savedSettingBinding(AppModel& model, Published<T> Owner::*value,
                                       std::optional<T> SettingsSaveEdit::*field) {
  return modelBinding<T>(model, value, [field](AppModel& m, const T& v) {
    SettingsSaveEdit edit;
    edit.*field = v;
    m.settingsRow().saveSettings(edit);
  });
}

// A binding to a published value that outlives the page (a feature's state): it reads the
// value, writes through `write` (none: it only shows) and hears its changes.
template <class T>
SettingsBinding<T> publishedBinding(Published<T>& value, std::function<void(const T&)> write = {}) {
  return {[&value] { return value(); },
          [write](const T& v) {
            if (write) write(v);
          },
          {&value}};
}

} // namespace olvu
