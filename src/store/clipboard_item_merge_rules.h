#pragma once

// What merging one clipboard item into another does with each of its fields, one row per
// field of OLVU_CLIPBOARD_ITEM_FIELDS: X(field, Rule). The store merge copies by these rows
// and does not build while a field of the item is missing here, so a new field is merged or
// left out by a decision, never by omission.
//
//   Newer       the side with the later (or, for the source, equal) timestamp provides it;
//               a raw enumeration text is copied as the case it reads as
//   NewerOrGap  as Newer, and an older source still fills the target's empty value
//   OwnRule     not copied: the merge keeps the match's identity and applies its own rule
//               afterwards (byte count, timestamp, favourite, pin, categories)
#define OLVU_CLIPBOARD_ITEM_MERGE_RULES(X)                                                         \
  X(id, OwnRule)                                                                                   \
  X(content, Newer)                                                                                \
  X(contentByteCount, OwnRule)                                                                     \
  X(contentTypeRaw, Newer)                                                                         \
  X(plainText, Newer)                                                                              \
  X(detectedLinkURLString, NewerOrGap)                                                             \
  X(filePath, NewerOrGap)                                                                          \
  X(fileBookmarkData, NewerOrGap)                                                                  \
  X(appBundleId, NewerOrGap)                                                                       \
  X(appName, NewerOrGap)                                                                           \
  X(timestamp, OwnRule)                                                                            \
  X(isFavorite, OwnRule)                                                                           \
  X(isPinned, OwnRule)                                                                             \
  X(pinnedAt, OwnRule)                                                                             \
  X(customCategoryIDsRaw, OwnRule)                                                                 \
  X(isFormatted, Newer)                                                                            \
  X(contentHash, Newer)                                                                            \
  X(richTextData, NewerOrGap)                                                                      \
  X(searchableFileText, NewerOrGap)                                                                \
  X(searchableFileKind, NewerOrGap)                                                                \
  X(fileTextExtractionStatusRaw, Newer)                                                            \
  X(fileTextExtractedAt, NewerOrGap)                                                               \
  X(ocrText, NewerOrGap)                                                                           \
  X(ocrStatusRaw, Newer)                                                                           \
  X(ocrSourceTypeRaw, Newer)                                                                       \
  X(ocrExtractedAt, NewerOrGap)                                                                    \
  X(syncLastModifiedAt, NewerOrGap)                                                                \
  X(syncLastModifiedByDeviceID, NewerOrGap)                                                        \
  X(syncDeletedAt, NewerOrGap)                                                                     \
  X(syncLastSyncedAt, NewerOrGap)
