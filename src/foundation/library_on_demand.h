#pragma once

#include <optional>

namespace olvu {

// A shared library opened at its first use rather than linked, so that a process that never
// uses it does not map it and its dependencies. Opened once, never closed (what it made may
// outlive any caller); its functions are looked up by name into a table of pointers.
class LibraryOnDemand {
public:
  // Opens `soname` (RTLD_LOCAL: its symbols stay out of the process's global scope);
  // std::nullopt with a warning naming `purpose` when it cannot be opened.
  static std::optional<LibraryOnDemand> open(const char* soname, const char* purpose);
  // Whether the process has `soname` open, whoever opened it.
  static bool isOpen(const char* soname);

  // Sets `function` to the library's (or one of its dependencies') `name`; false with a
  // warning when there is none.
  template <typename Function> bool bind(const char* name, Function& function) const {
    function = reinterpret_cast<Function>(symbol(name));
    return function != nullptr;
  }

  // The table of functions `fill(library, table)` binds, made by the first call from any
  // thread and kept; null when the library cannot be opened or `fill` reports a function
  // missing. One table per `Table` type.
  template <typename Table, typename Fill>
  static const Table* table(const char* soname, const char* purpose, Fill fill) {
    static const std::optional<Table> made = [&]() -> std::optional<Table> {
      const std::optional<LibraryOnDemand> library = open(soname, purpose);
      Table filled{};
      if (!library || !fill(*library, filled)) return std::nullopt;
      return filled;
    }();
    return made ? &*made : nullptr;
  }

private:
  explicit LibraryOnDemand(void* handle) : handle_(handle) {}
  void* symbol(const char* name) const;

  void* handle_;
};

} // namespace olvu
