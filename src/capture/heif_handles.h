/*
 * Ties each libheif object type to a unique_ptr that calls its matching release function. An empty
 * owner calls no deleter and so never reaches libheif(), which needs an opened library; newContext
 * can therefore return null when opening failed.
 */
#pragma once

#include "capture/heif_library.h"

#include <memory>

namespace olvu {

// Owners of libheif's objects, so every way out of a libheif call sequence releases them.
struct HeifContextDeleter {
  void operator()(heif_context* c) const { libheif().context_free(c); }
};
struct HeifHandleDeleter {
  void operator()(heif_image_handle* h) const { libheif().image_handle_release(h); }
};
struct HeifImageDeleter {
  void operator()(heif_image* i) const { libheif().image_release(i); }
};
struct HeifEncoderDeleter {
  void operator()(heif_encoder* e) const { libheif().encoder_release(e); }
};
// The caller owns the profile separately from the image it was read from.
struct HeifNclxDeleter {
  void operator()(heif_color_profile_nclx* p) const { libheif().nclx_color_profile_free(p); }
};

using HeifContextPtr = std::unique_ptr<heif_context, HeifContextDeleter>;
using HeifHandlePtr = std::unique_ptr<heif_image_handle, HeifHandleDeleter>;
using HeifImagePtr = std::unique_ptr<heif_image, HeifImageDeleter>;
using HeifEncoderPtr = std::unique_ptr<heif_encoder, HeifEncoderDeleter>;
using HeifNclxPtr = std::unique_ptr<heif_color_profile_nclx, HeifNclxDeleter>;

} // namespace olvu
