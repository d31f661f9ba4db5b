#pragma once

#include <optional>
#include <string>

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
  // The same for `prefix` followed by `name`.
  template <typename Function>
  bool bind(const char* prefix, const char* name, Function& function) const {
    return bind((std::string(prefix) + name).c_str(), function);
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

  // The entry function `name` of a module of ours, looked up by the first call from any thread
  // and kept (per module and name); null when the module cannot be opened or lacks it.
  template <typename Function>
  static Function moduleEntry(const char* soname, const char* purpose, const char* name) {
    return reinterpret_cast<Function>(moduleSymbol(soname, purpose, name));
  }

private:
  explicit LibraryOnDemand(void* handle) : handle_(handle) {}
  void* symbol(const char* name) const;
  static void* moduleSymbol(const char* soname, const char* purpose, const char* name);

  void* handle_;
};

} // namespace olvu

// Defines `Type::get()` (the table of the library's functions, `prefix` + each name that
// `FUNCTIONS(X)` lists, made at the first call) and `Type::isOpen()` for a table type
// declared with those members. Used at namespace scope inside namespace olvu.
#define OLVU_LIBRARY_ON_DEMAND(Type, soname, purpose, prefix, FUNCTIONS)                           \
  const Type* Type::get() {                                                                        \
    return LibraryOnDemand::table<Type>(soname, purpose,                                           \
                                        [](const LibraryOnDemand& library, Type& table) {          \
                                          const char* const functionPrefix = prefix;               \
                                          bool complete = true;                                    \
                                          FUNCTIONS(OLVU_LIBRARY_ON_DEMAND_BIND)                   \
                                          return complete;                                         \
                                        });                                                        \
  }                                                                                                \
  bool Type::isOpen() {                                                                            \
    return LibraryOnDemand::isOpen(soname);                                                        \
  }
#define OLVU_LIBRARY_ON_DEMAND_BIND(name)                                                          \
  complete = library.bind(functionPrefix, #name, table.name) && complete;
