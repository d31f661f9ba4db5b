#pragma once

// Enumerations stored or exchanged as text: each case's text is its case name. An enum
// opts in by specialising RawEnumNames with its names in declaration order (the enum's
// values must be 0, 1, 2, ... in that order). Matching is exact and case-sensitive: "Text",
// " text" and "" name no case.

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace olvu {

template <class E> struct RawEnumNames;

template <class E> QString toRaw(E value) {
  return QString::fromLatin1(RawEnumNames<E>::names[static_cast<size_t>(value)]);
}

template <class E> std::optional<E> enumFromRaw(QStringView text) {
  const auto& names = RawEnumNames<E>::names;
  for (size_t i = 0; i < names.size(); ++i) {
    if (text == QLatin1StringView(names[i])) return static_cast<E>(i);
  }
  return std::nullopt;
}

template <class E> std::optional<E> enumFromRaw(const QString& text) {
  return enumFromRaw<E>(QStringView(text));
}

template <class E> std::optional<E> enumFromRaw(const std::optional<QString>& text) {
  return text ? enumFromRaw<E>(QStringView(*text)) : std::nullopt;
}

// Every case, in declaration order.
template <class E> constexpr auto allCases() {
  std::array<E, RawEnumNames<E>::names.size()> cases{};
  for (size_t i = 0; i < cases.size(); ++i)
    cases[i] = static_cast<E>(i);
  return cases;
}

} // namespace olvu
