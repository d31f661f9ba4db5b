/*
 * Checks how a line of passwd status output becomes a verdict about an account's login password,
 * including output about another account, error text and no output.
 */
#include "platform/login_password_presence.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(LoginPasswordPresenceTest, PasswdStatusLinesReadAsUsableMissingOrUnknown) {
  using P = LoginPasswordPresence;
  const struct {
    const char* output;
    P expected;
  } cases[] = {
      {"alice P 2026-01-02 0 99999 7 -1\n", P::Usable},
      {"alice L 2026-01-02 0 99999 7 -1\n", P::Missing},
      {"alice NP 2026-01-02 0 99999 7 -1\n", P::Missing},
      {"bob P 2026-01-02 0 99999 7 -1\n", P::Unknown}, // another account's line
      {"alice X 2026-01-02\n", P::Unknown},
      {"passwd: You may not view or modify password information for alice.\n", P::Unknown},
      {"", P::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        loginPasswordPresenceFromPasswdStatus(QString::fromUtf8(c.output), QStringLiteral("alice")),
        c.expected)
        << c.output;
  // The line's first field is blank, as is the account name here, so a plain comparison would
  // match them and read P as Usable; an empty name must stay Unknown.
  EXPECT_EQ(loginPasswordPresenceFromPasswdStatus(QStringLiteral(" P x"), QString()), P::Unknown);
}

} // namespace
} // namespace olvu
