#pragma once

// The folders of a launch of the real program from a bench: a data folder with a seeded
// history store (once per size and run) and the launch's environment pointing at it.
#include "foundation/persistence/model_context.h"
#include "model/clipboard_item.h"
#include "store/store_schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace olvu::bench {

// A data folder whose clipboard store holds `count` items (seeded once per size and run):
// text of about 210 bytes, with every 20th item an image and every 50th a file whose
// indexing finished, as a history of copies looks after a while. Nothing is left pending,
// so the launches run no recognition.
inline const QTemporaryDir& seededHome(int count) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> homes;
  auto& home = homes[count];
  if (home) return *home;
  home = std::make_unique<QTemporaryDir>();
  const QString stores = home->filePath("data/com.brinmoor.olvu/OlvuStores");
  QDir().mkpath(stores);
  auto container = StoreSchema::makeSplitContainer(stores + "/settings.store",
                                                   stores + "/clipboard-local.store");
  auto context = (*container)->makeContext();
  const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-count);
  for (int i = 0; i < count; ++i) {
    ClipboardItemValues v;
    v.id = QUuid::createUuid();
    v.content = QByteArray("history item ") + QByteArray::number(i) + QByteArray(200, 'x');
    if (i % 20 == 7) {
      v.contentType = ClipboardContentType::Image;
      v.ocrStatus = OCRExtractionStatus::Ready;
      v.ocrText = QStringLiteral("recognised words");
    } else if (i % 50 == 11) {
      v.contentType = ClipboardContentType::File;
      v.filePath = QStringLiteral("/home/user/Documents/report-%1.txt").arg(i);
      v.fileTextExtractionStatus = FileTextExtractionStatus::Ready;
      v.searchableFileText = QStringLiteral("document words");
    } else {
      v.plainText = QString::fromUtf8(v.content);
    }
    v.contentHash =
        QString::fromLatin1(QCryptographicHash::hash(v.content, QCryptographicHash::Md5).toHex());
    v.timestamp = start.addSecs(i);
    (*context)->insert(ClipboardItem(v));
    if (i % 10000 == 9999) (void)(*context)->save();
  }
  (void)(*context)->save();
  (*container)->waitForCheckpoints();
  // The guide stays closed so every launch measures the same work.
  QDir().mkpath(home->filePath("config/com.brinmoor.olvu"));
  QFile prefs(home->filePath("config/com.brinmoor.olvu/com.brinmoor.olvu.json"));
  prefs.open(QIODevice::WriteOnly);
  prefs.write("{\"olvu.firstLaunchOnboardingCompleted\": true}");
  return *home;
}

// The launch's own folders under `home`, its runtime folder, the X display.
inline QProcessEnvironment privateEnvironment(const QTemporaryDir& home,
                                              const QTemporaryDir& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_CACHE_HOME", home.filePath("cache"));
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

} // namespace olvu::bench
