#include "foundation/timer_owner.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>
#include <unordered_map>

namespace olvu {
namespace {

// "ns::Class::method(int) const::{lambda()#2}" -> "ns::Class::method".
std::string enclosingFunction(std::string name) {
  const size_t lambda = name.find("::{lambda(");
  if (lambda == std::string::npos) return name;
  name.resize(lambda);
  // The parameter list (and qualifiers) of the function: back to its opening parenthesis.
  const size_t close = name.rfind(')');
  if (close == std::string::npos) return name;
  int depth = 0;
  for (size_t i = close + 1; i-- > 0;) {
    if (name[i] == ')') ++depth;
    if (name[i] == '(' && --depth == 0) {
      if (name.compare(i, 21, "(anonymous namespace)") != 0) name.resize(i);
      break;
    }
  }
  return name;
}

std::string demangled(const char* mangled) {
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}

} // namespace

const char* callbackOwner(const std::type_info& callback) {
  static std::mutex mutex;
  // Node-based: a name, once made, stays where it is.
  static auto* names = new std::unordered_map<const std::type_info*, std::string>;
  const std::lock_guard lock(mutex);
  auto [it, added] = names->try_emplace(&callback);
  if (added) it->second = enclosingFunction(demangled(callback.name()));
  return it->second.c_str();
}

const char* timerOwner(const QObject* object) {
  if (!object || object->metaObject() != &QTimer::staticMetaObject) return nullptr;
  // The final class's type, not a cast: this runs for every timer event of a watched thread.
  if (typeid(*object) == typeid(OwnedTimer)) return static_cast<const OwnedTimer*>(object)->owner();
  if (const QObject* parent = object->parent()) return parent->metaObject()->className();
  return nullptr;
}

} // namespace olvu
