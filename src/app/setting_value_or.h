#pragma once

namespace olvu {

// A settings mirror's value, or `fallback` where the setting is stored as an optional value.
template <typename T, typename U> U settingValueOr(const T& value, U fallback) {
  if constexpr (requires { value.value_or(fallback); })
    return U(value.value_or(fallback));
  else
    return U(value);
}

} // namespace olvu
