#pragma once

#include <zip.h>

namespace olvu {

// The libzip functions the program uses.
#define OLVU_LIBZIP_FUNCTIONS(X)                                                                   \
  X(close)                                                                                         \
  X(dir_add)                                                                                       \
  X(discard)                                                                                       \
  X(error_fini)                                                                                    \
  X(error_init)                                                                                    \
  X(error_init_with_code)                                                                          \
  X(error_set)                                                                                     \
  X(error_strerror)                                                                                \
  X(error_to_data)                                                                                 \
  X(fclose)                                                                                        \
  X(fdopen)                                                                                        \
  X(file_add)                                                                                      \
  X(file_get_error)                                                                                \
  X(file_get_external_attributes)                                                                  \
  X(file_set_external_attributes)                                                                  \
  X(fopen_index)                                                                                   \
  X(fread)                                                                                         \
  X(get_num_entries)                                                                               \
  X(open)                                                                                          \
  X(set_file_compression)                                                                          \
  X(source_file)                                                                                   \
  X(source_free)                                                                                   \
  X(source_function)                                                                               \
  X(source_make_command_bitmap)                                                                    \
  X(stat_index)                                                                                    \
  X(stat_init)                                                                                     \
  X(strerror)

// libzip opened at the first archive read or written rather than linked: it brings libcrypto
// (about 1.5 MB of resident pages in every process that maps them), and archives are read
// and written only when the user exports, imports or searches inside one.
struct ZipLibrary {
#define OLVU_LIBZIP_MEMBER(name) decltype(&::zip_##name) name;
  OLVU_LIBZIP_FUNCTIONS(OLVU_LIBZIP_MEMBER)
#undef OLVU_LIBZIP_MEMBER

  // The library, opened by the first call from any thread; null when it cannot be opened or
  // lacks a function (then no archive is read or written).
  static const ZipLibrary* get();
  // Whether the process has libzip open, whoever opened it.
  static bool isOpen();
};

// The library, for code that runs only after `ZipLibrary::get()` gave it.
inline const ZipLibrary& libzip() {
  return *ZipLibrary::get();
}

} // namespace olvu
