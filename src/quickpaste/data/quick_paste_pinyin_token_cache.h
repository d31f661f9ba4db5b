#pragma once

#include "foundation/text/pinyin_token.h"

#include <QHash>
#include <QString>
#include <QUuid>

namespace olvu {

// The pinyin form of each item's text, computed once per text: transliteration is slow
// (a fraction of a megabyte a second on Chinese text), far too slow to redo for every item
// on every keystroke. An entry remembers which text it was made from and is made again when
// the item's text changes. Derived data only, never stored on the item. One thread.
class QuickPastePinyinTokenCache {
public:
  const PinyinToken& tokenFor(const QUuid& itemID, const QString& text);
  qsizetype size() const { return entries_.size(); }

private:
  struct Entry {
    size_t textHash = 0;
    qsizetype textLength = 0;
    PinyinToken token;
  };
  QHash<QUuid, Entry> entries_;
};

} // namespace olvu
