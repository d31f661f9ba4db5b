/*
 * Holds a secret in one heap buffer that passes between owners by move and is zeroed before it is
 * freed.
 */
#include "platform/secret_bytes.h"

#include <cstdlib>
#include <cstring>
#include <string.h>
#include <utility>

namespace olvu {

void wipeBytes(void* bytes, std::size_t size) {
  if (bytes && size > 0) ::explicit_bzero(bytes, size);
}

SecretBytes::SecretBytes(const char* bytes, std::size_t size) : size_(size) {
  // The extra zeroed byte is the terminator: 3 bytes take 4, and size() stays 3.
  data_ = static_cast<char*>(std::calloc(size + 1, 1));
  if (!data_) qFatal("out of memory");
  if (size > 0) std::memcpy(data_, bytes, size);
}

SecretBytes::~SecretBytes() {
  wipe();
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  if (this != &other) {
    // Must come before data_ is replaced, or the old buffer would leak with its contents.
    wipe();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void SecretBytes::wipe() {
  // Null after a move or an earlier wipe, so repeated calls do nothing.
  if (!data_) return;
  wipeBytes(data_, size_ + 1);
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

} // namespace olvu
