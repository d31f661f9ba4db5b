/*
 * Checks the keychain service over a fake secret store: what reads, saves and deletes yield, and
 * how errors of the store reach the caller. Results come through callbacks tied to a receiver, so
 * a test issues its calls, settles, and then compares what the callbacks recorded.
 */
#include "foundation/app_localization.h"
#include "lock/keychain_service.h"
#include "platform/fake/fake_secret_store.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A text as the user sees it, in the interface language of the test run.
QString shown(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

using Failure = KeychainService::KeychainFailure;

// Waits for the service to finish its work first and runs the event loop second. The other way
// round, results that become ready during the wait could still be undelivered when the checks run.
void settle(KeychainService& service) {
  service.waitForIdle();
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
}

TEST(KeychainServiceTest, ReadsSavesReplacesAndDeletesItems) {
  FakeSecretStore store;
  KeychainService service(store);
  QObject receiver;
  const auto query =
      KeychainService::genericPasswordQuery(QStringLiteral("svc"), QStringLiteral("acct"));
  std::vector<std::optional<QByteArray>> reads;
  auto read = [&] {
    service.readData(query, &receiver, [&](const auto& result) {
      // A missing item is a successful read that holds no value, not a failure.
      ASSERT_TRUE(result.has_value());
      reads.push_back(*result);
    });
  };
  int saves = 0;
  auto save = [&](const QByteArray& data) {
    service.saveData(data, query, &receiver, [&](const auto& result) {
      EXPECT_TRUE(result.has_value());
      ++saves;
    });
  };

  // All seven calls are issued before any result is awaited, so the expected list also proves that
  // they take effect in call order: nothing, "one", "two", and nothing again after the delete.
  read();
  save("one");
  read();
  save("two");
  read();
  service.deleteItem(query);
  read();
  settle(service);
  EXPECT_EQ(saves, 2);
  const std::vector<std::optional<QByteArray>> expected{std::nullopt, QByteArray("one"),
                                                        QByteArray("two"), std::nullopt};
  EXPECT_EQ(reads, expected);
}

TEST(KeychainServiceTest, StoreFailuresArriveWithTheirNumberOrAsInvalidData) {
  struct Case {
    SecretStoreError error;
    Failure failure;
    QString text;
  };
  // Status 5 must keep its number in both the failure and its text, while invalid data has a text
  // without a number.
  for (const Case& c : {Case{{SecretStoreError::Kind::Status, 5},
                             Failure::unexpectedStatus(5),
                             AppLocalization::currentFormattedString(
                                 QStringLiteral("Keychain 操作失败（%lld）。"), {5})},
                        Case{{SecretStoreError::Kind::InvalidData, 0},
                             Failure::invalidData(),
                             shown("Keychain 中的数据格式无效。")}}) {
    FakeSecretStore store;
    store.failure = c.error;
    KeychainService service(store);
    QObject receiver;
    const auto query = KeychainService::genericPasswordQuery("svc", "acct");
    std::optional<Failure> readFailure;
    std::optional<Failure> saveFailure;
    // error() may be read only on a failed result; the store's failure is set before the service
    // exists, so both calls fail.
    service.readData(query, &receiver, [&](const auto& r) { readFailure = r.error(); });
    service.saveData("x", query, &receiver, [&](const auto& r) { saveFailure = r.error(); });
    settle(service);
    EXPECT_EQ(readFailure, c.failure);
    EXPECT_EQ(saveFailure, c.failure);
    EXPECT_EQ(c.failure.localizedDescription(), c.text);
  }
}

} // namespace
} // namespace olvu
