#include "backup/backup_archive_fixture.h"
#include "backup/clipboard_backup_flows.h"
#include "history/ingest_harness_fixture.h"

#include "foundation/app_localization.h"
#include "model/clipboard_content_hashing.h"
#include "support/long_text.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Kind = ClipboardBackupOperationError::Kind;

QStringList looked(const char* key) {
  return {AppLocalization::currentString(QString::fromUtf8(key))};
}

struct FakeDialogs final : ClipboardBackupDialogs {
  std::optional<QString> answer;
  QStringList shown; // titles, in order
  QString suggestedName;
  std::optional<QString> chooseExportDestination(const QString& title, const QString& name,
                                                 const QString&) override {
    shown << title;
    suggestedName = name;
    return answer;
  }
  std::optional<QString> chooseImportArchive(const QString& title, const QString&) override {
    shown << title;
    return answer;
  }
};

struct FakeAuthenticator final : ClipboardBackupAuthenticator {
  std::optional<ClipboardBackupOperationError> outcome;
  QStringList reasons;
  void authenticate(const QString& reason, QObject*, Done done) override {
    reasons << reason;
    done(outcome);
  }
};

struct Flow {
  test::IngestHarness store; // the store with its capture path
  FakeDialogs dialogs;
  FakeAuthenticator authenticator;
  int reveals = 0;
  int refreshes = 0;
  ClipboardBackupFlows flows{
      store.container, dialogs, authenticator,
      ClipboardBackupFlowHooks{[this] { ++reveals; }, [this] { ++refreshes; },
                               [] { return QString(); },
                               [] { return ClipboardBackupArchiveLimits{}; }}};

  template <class Summary>
  std::expected<Summary, ClipboardBackupOperationError> run(void (ClipboardBackupFlows::*start)(
      std::function<void(const std::expected<Summary, ClipboardBackupOperationError>&)>)) {
    std::optional<std::expected<Summary, ClipboardBackupOperationError>> result;
    (flows.*start)([&](const auto& r) { result = r; });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    return result.value_or(std::unexpected(ClipboardBackupOperationError::processFailed("none")));
  }
};

TEST(ClipboardBackupFlows, ExportEndsAsTheUserAndTheLockSay) {
  test::TempDir dir;
  struct Case {
    const char* label;
    std::optional<ClipboardBackupOperationError> auth;
    std::optional<QString> destination;
    std::optional<Kind> error;
    QString errorText;
    int dialogs;
    int reveals;
  };
  const QList<Case> cases = {
      {"cancelled prompt: no dialog",
       ClipboardBackupOperationError::userCancelled(),
       {},
       Kind::UserCancelled,
       "",
       0,
       1},
      {"failed prompt: its text",
       ClipboardBackupOperationError::authorizationFailed("身份验证失败，请重试。"),
       {},
       Kind::AuthorizationFailed,
       "身份验证失败，请重试。",
       0,
       1},
      {"cancelled dialog: after the reveal", std::nullopt, std::nullopt, Kind::UserCancelled, "", 1,
       2},
      {"written", std::nullopt, dir.file("history"), std::nullopt, "", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Flow flow;
    ClipboardItemValues item;
    item.plainText = "exported";
    flow.store.add(item);
    flow.authenticator.outcome = c.auth;
    flow.dialogs.answer = c.destination;
    auto result = flow.run(&ClipboardBackupFlows::exportInteractively);
    EXPECT_EQ(flow.authenticator.reasons, looked("导出剪贴板备份"));
    EXPECT_EQ(flow.dialogs.shown.size(), c.dialogs);
    EXPECT_EQ(flow.reveals, c.reveals);
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().kind, *c.error);
      EXPECT_EQ(result.error().localizedDescription(), c.errorText);
      continue;
    }
    ASSERT_TRUE(result) << result.error().localizedDescription().toStdString();
    EXPECT_EQ(flow.dialogs.shown, looked("导出Olvu记录"));
    EXPECT_TRUE(flow.dialogs.suggestedName.startsWith("Olvu-Backup-"));
    EXPECT_EQ(result->exportedCount, 1);
    EXPECT_EQ(result->destinationPath, dir.file("history.olvu"));
    EXPECT_EQ(result->archiveByteCount, QFileInfo(result->destinationPath).size());
  }
}

// A copied text over a megabyte is stored from its bytes alone (no UTF-16 copy on the way);
// the export writes it whole, and an import reads it back byte for byte.
TEST(ClipboardBackupFlows, ALargeCopiedTextIsExportedByteForByte) {
  test::TempDir dir;
  Flow flow;
  const QString text =
      test::longText(QStringLiteral("第%1行 an exported line ✓ 🙂\n"), 2 * 1024 * 1024);
  ClipboardSnapshot copied; // as the monitor hands over a text: its UTF-8 only
  copied.content = text.toUtf8();
  copied.contentHash = ClipboardContentHashing::stableTextHash(text);
  ASSERT_TRUE(flow.store.consumeAndWait(copied));
  flow.dialogs.answer = dir.file("large");
  const auto exported = flow.run(&ClipboardBackupFlows::exportInteractively);
  ASSERT_TRUE(exported) << exported.error().localizedDescription().toStdString();
  EXPECT_EQ(exported->exportedCount, 1);

  test::ClipboardStoreFixture other;
  ASSERT_TRUE(test::importBackup(other, exported->destinationPath));
  const std::vector<ClipboardItem> imported = other.all();
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported.front().content, copied.content);
  EXPECT_EQ(imported.front().plainText.toUtf8(), copied.content);
}

TEST(ClipboardBackupFlows, ImportRefreshesOnlyAfterASave) {
  test::TempDir dir;
  const QString archive =
      test::writeBackup(dir, "in.olvu", {test::backupRecord(1, "text", "imported")});
  struct Case {
    const char* label;
    std::optional<QString> archive;
    std::optional<Kind> error;
    int refreshes;
  };
  const QList<Case> cases = {
      {"cancelled dialog", std::nullopt, Kind::UserCancelled, 0},
      {"unreadable archive", dir.write("bad.olvu", "not a zip"), Kind::InvalidArchive, 0},
      {"merged", archive, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Flow flow;
    flow.dialogs.answer = c.archive;
    auto result = flow.run(&ClipboardBackupFlows::importInteractively);
    EXPECT_EQ(flow.dialogs.shown, looked("导入剪贴板备份"));
    EXPECT_EQ(flow.reveals, 1);
    EXPECT_EQ(flow.refreshes, c.refreshes);
    EXPECT_TRUE(flow.authenticator.reasons.isEmpty()) << "an import asks no password";
    if (c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().kind, *c.error);
      continue;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->importedCount, 1);
    EXPECT_EQ(result->sourcePath, archive);
    EXPECT_EQ(flow.store.all().size(), 1u);
  }
}

// The merge keeps the store's write lock on the worker's connection: copies arriving meanwhile
// touch no lock on the GUI thread and are stored after the imported items, in order; none is
// lost.
TEST(ClipboardBackupFlows, CapturesDuringAnImportAreStoredAfterIt) {
  test::TempDir dir;
  const QString archive = test::writeBackup(
      dir, "in.olvu",
      {test::backupRecord(1, "text", "imported 1"), test::backupRecord(2, "text", "imported 2")});
  test::IngestHarness h;
  FakeDialogs dialogs;
  dialogs.answer = archive;
  FakeAuthenticator authenticator;
  ClipboardBackupFlowHooks hooks;
  hooks.writeGate = &h.gate;
  ClipboardBackupFlows flows(h.container, dialogs, authenticator, hooks);

  std::optional<bool> imported;
  std::vector<StoredClipboardItem> stored;
  {
    test::WriteStatementsOnThisThread writes;
    flows.importInteractively([&](const auto& result) { imported = result.has_value(); });
    for (const char* copy : {"copied 1", "copied 2"}) {
      h.clock.advance(std::chrono::seconds(1));
      EXPECT_FALSE(h.ingest->consume(
          h.text(copy), [&](const StoredClipboardItem& item) { stored.push_back(item); }));
    }
    EXPECT_EQ(writes.statements().join('\n').toStdString(), "");
  }
  ASSERT_TRUE(test::waitUntil([&] { return imported.has_value() && stored.size() == 2; }));
  EXPECT_TRUE(*imported);
  EXPECT_TRUE(h.writeFailures.empty());
  QStringList rows;
  for (const ClipboardItem& item : h.all())
    rows << item.plainText;
  EXPECT_EQ(rows, QStringList({"imported 1", "imported 2", "copied 1", "copied 2"}));
}

} // namespace
} // namespace olvu
