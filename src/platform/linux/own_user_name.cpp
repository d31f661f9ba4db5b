/*
 * Finds the login name for the process's real user id in the system's user database.
 */
#include "platform/linux/own_user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace olvu {

QString ownUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
  struct passwd entry {};
  struct passwd* found = nullptr;
  // ERANGE means the entry's strings did not fit, so the buffer doubles (16384, then 32768) and
  // the lookup runs again; another result ends the loop.
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  return found && found->pw_name ? QString::fromLocal8Bit(found->pw_name) : QString();
}

} // namespace olvu
