/*
 * Checks the numbering that tells a current request from a superseded one: next() hands out a
 * token and makes the earlier ones stale, and a result callback compares its token before it
 * publishes.
 */
#include "foundation/request_token.h"
#include "foundation/worker_pool.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace olvu {
namespace {

TEST(RequestTokenTest, OnlyTheLatestTokenIsCurrent) {
  RequestToken tokens;
  const quint64 first = tokens.next();
  const quint64 second = tokens.next();
  EXPECT_FALSE(tokens.isCurrent(first));
  EXPECT_TRUE(tokens.isCurrent(second));
  EXPECT_EQ(tokens.current(), second);
  tokens.invalidate();
  EXPECT_FALSE(tokens.isCurrent(second));
}

// The use it is made for: a request answered after a newer one was made publishes nothing,
// whichever answer comes back first.
TEST(RequestTokenTest, ASupersededRequestIsNotPublished) {
  for (const bool newerAnswersFirst : {true, false}) {
    SCOPED_TRACE(newerAnswersFirst ? "newer answers first" : "older answers first");
    // Both jobs block until their promise is set, so they need a thread each; with one, the older
    // job would hold up the newer one when that should answer first.
    WorkerPool pool({.name = QStringLiteral("test"), .maxThreads = 2});
    QObject receiver;
    RequestToken tokens;
    std::vector<int> published;
    int answers = 0;
    const auto request = [&](int value, std::shared_future<void> answer) {
      const quint64 token = tokens.next();
      pool.submit(
          [value, answer] {
            answer.wait();
            return value;
          },
          &receiver,
          [&, token](int result) {
            // Counted before the token check, so the test can also wait for the answer that
            // publishes nothing.
            ++answers;
            if (tokens.isCurrent(token)) published.push_back(result);
          });
    };
    std::promise<void> older;
    std::promise<void> newer;
    request(1, older.get_future().share());
    request(2, newer.get_future().share());
    (newerAnswersFirst ? newer : older).set_value();
    // Waiting here for the first answer fixes the order of arrival before the second job is
    // released.
    QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 5000);
    (newerAnswersFirst ? older : newer).set_value();
    QTRY_COMPARE_WITH_TIMEOUT(answers, 2, 5000);
    EXPECT_EQ(published, (std::vector<int>{2}));
  }
}

} // namespace
} // namespace olvu
