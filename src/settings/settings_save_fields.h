#pragma once

// The values of the shared settings save, derived from the settings table
// (OLVU_APP_SETTINGS_TABLE in model/app_settings_fields.h): every field whose Save column is
// not `NotSaved`, in table order.
//
// OLVU_SETTINGS_SAVE_FIELDS lists the forty mirrored values the save stores together:
//   X(name, Type, Write, rowField, Save, Range)
// `name` and `Type` are the mirror's (an optional row field always receives a value);
// Write `Row` assigns the value to `rowField`, `Computed` is the sync provider, which the row
// stores through its own setter. Save and Range are the table's columns.
//
// OLVU_SETTINGS_SAVE_INPUTS lists, in the same shape, the values a settings control may pass
// to the save (Save `Input` or `InputWhenGiven`), in the order the save assigns them; every
// value a control does not pass is taken from the mirror as it stands.

#include "model/app_settings_fields.h"

#define OLVU_SETTINGS_SAVE_FIELDS(X) OLVU_APP_SETTINGS_TABLE(OLVU_SETTINGS_SAVE_ROW, X)
#define OLVU_SETTINGS_SAVE_INPUTS(X) OLVU_APP_SETTINGS_TABLE(OLVU_SETTINGS_SAVE_INPUT_ROW, X)

#define OLVU_SETTINGS_SAVE_ROW(A, name, Type, optionality, storage, initial, mirror, range, save)  \
  OLVU_SETTINGS_SAVE_STORED_##save(OLVU_SETTINGS_SAVE_VALUE_##mirror, A, name, Type, save, range)
#define OLVU_SETTINGS_SAVE_INPUT_ROW(A, name, Type, optionality, storage, initial, mirror, range,  \
                                     save)                                                         \
  OLVU_SETTINGS_SAVE_GIVEN_##save(OLVU_SETTINGS_SAVE_VALUE_##mirror, A, name, Type, save, range)

// Which fields each list keeps.
#define OLVU_SETTINGS_SAVE_STORED_NotSaved(M, A, name, Type, save, range)
#define OLVU_SETTINGS_SAVE_STORED_Saved(M, A, name, Type, save, range) M(A, name, Type, save, range)
#define OLVU_SETTINGS_SAVE_STORED_Input(M, A, name, Type, save, range) M(A, name, Type, save, range)
#define OLVU_SETTINGS_SAVE_STORED_InputWhenGiven(M, A, name, Type, save, range)                    \
  M(A, name, Type, save, range)
#define OLVU_SETTINGS_SAVE_GIVEN_NotSaved(M, A, name, Type, save, range)
#define OLVU_SETTINGS_SAVE_GIVEN_Saved(M, A, name, Type, save, range)
#define OLVU_SETTINGS_SAVE_GIVEN_Input(M, A, name, Type, save, range) M(A, name, Type, save, range)
#define OLVU_SETTINGS_SAVE_GIVEN_InputWhenGiven(M, A, name, Type, save, range)                     \
  M(A, name, Type, save, range)

// The mirror value of a field: the same name and its value type, or the hand-written row of a
// field whose mirror differs.
#define OLVU_SETTINGS_SAVE_VALUE_Same(A, name, Type, save, range)                                  \
  A(name, OLVU_APP_SETTINGS_VALUE_TYPE_##Type, Row, name, save, range)
#define OLVU_SETTINGS_SAVE_VALUE_Custom(A, name, Type, save, range)                                \
  OLVU_SETTINGS_SAVE_CUSTOM_##name(A, save, range)
#define OLVU_SETTINGS_SAVE_CUSTOM_syncProviderRaw(A, save, range)                                  \
  A(syncProvider, SyncProvider, Computed, syncProviderRaw, save, range)
#define OLVU_SETTINGS_SAVE_CUSTOM_storeIOSClipboardContent(A, save, range)                         \
  A(recordOtherDeviceCopies, bool, Row, storeIOSClipboardContent, save, range)
