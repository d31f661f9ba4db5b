/*
 * Hands out an item's cached pinyin form, remaking it when the text's hash or length has changed.
 */
#include "quickpaste/data/quick_paste_pinyin_token_cache.h"

namespace olvu {

const PinyinToken& QuickPastePinyinTokenCache::tokenFor(const QUuid& itemID, const QString& text) {
  const size_t hash = qHash(text);
  auto it = entries_.find(itemID);
  if (it == entries_.end() || it->textHash != hash || it->textLength != text.size())
    it = entries_.insert(itemID, Entry{hash, text.size(), PinyinToken::of(text)});
  // A later call may insert and move entries, so don't hold this reference across calls.
  return it->token;
}

} // namespace olvu
