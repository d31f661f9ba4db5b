#pragma once

#include <libheif/heif.h>

namespace olvu {

// The libheif functions the program uses.
#define OLVU_LIBHEIF_FUNCTIONS(X)                                                                  \
  X(check_filetype)                                                                                \
  X(context_alloc)                                                                                 \
  X(context_encode_image)                                                                          \
  X(context_free)                                                                                  \
  X(context_get_encoder_for_format)                                                                \
  X(context_get_primary_image_handle)                                                              \
  X(context_read_from_memory_without_copy)                                                         \
  X(context_read_from_reader)                                                                      \
  X(context_set_maximum_image_size_limit)                                                          \
  X(context_write)                                                                                 \
  X(decode_image)                                                                                  \
  X(encoder_release)                                                                               \
  X(encoder_set_lossy_quality)                                                                     \
  X(encoder_set_parameter_string)                                                                  \
  X(get_file_mime_type)                                                                            \
  X(have_encoder_for_format)                                                                       \
  X(image_add_plane)                                                                               \
  X(image_create)                                                                                  \
  X(image_get_bits_per_pixel_range)                                                                \
  X(image_get_colorspace)                                                                          \
  X(image_get_height)                                                                              \
  X(image_get_nclx_color_profile)                                                                  \
  X(image_get_plane)                                                                               \
  X(image_get_plane_readonly)                                                                      \
  X(image_get_width)                                                                               \
  X(image_handle_get_chroma_bits_per_pixel)                                                        \
  X(image_handle_get_height)                                                                       \
  X(image_handle_get_list_of_thumbnail_IDs)                                                        \
  X(image_handle_get_luma_bits_per_pixel)                                                          \
  X(image_handle_get_number_of_thumbnails)                                                         \
  X(image_handle_get_thumbnail)                                                                    \
  X(image_handle_get_width)                                                                        \
  X(image_handle_has_alpha_channel)                                                                \
  X(image_handle_release)                                                                          \
  X(image_has_channel)                                                                             \
  X(image_release)                                                                                 \
  X(nclx_color_profile_free)

// libheif opened at the first HEIF image read or HEIC written rather than linked: with its
// codecs (x265, aom, dav1d, libde265) it comes to about 2 MB of resident pages in every
// process that maps it, and most sessions meet no HEIF image in their first minutes.
struct HeifLibrary {
#define OLVU_LIBHEIF_MEMBER(name) decltype(&::heif_##name) name;
  OLVU_LIBHEIF_FUNCTIONS(OLVU_LIBHEIF_MEMBER)
#undef OLVU_LIBHEIF_MEMBER

  // The library, opened by the first call from any thread; null when it cannot be opened or
  // lacks a function (then no HEIF image is read or written).
  static const HeifLibrary* get();
  // Whether the process has libheif open, whoever opened it.
  static bool isOpen();
};

// The library, for code that runs only after `HeifLibrary::get()` gave it.
inline const HeifLibrary& libheif() {
  return *HeifLibrary::get();
}

} // namespace olvu
