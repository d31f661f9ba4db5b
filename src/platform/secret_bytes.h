#pragma once

#include <QtGlobal>

#include <cstddef>

namespace olvu {

// A password on its way to the login check: one heap buffer that is overwritten with zeros
// (explicit_bzero, which the compiler may not drop) when it is wiped, moved from or
// destroyed. Never copied, never logged; `data()` is NUL-terminated for C interfaces.
class SecretBytes {
public:
  SecretBytes() = default;
  // Copies `size` bytes; the caller wipes its own copy.
  SecretBytes(const char* bytes, std::size_t size);
  ~SecretBytes();
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  const char* data() const { return data_ ? data_ : ""; }
  std::size_t size() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
  // Zeros and frees the buffer now.
  void wipe();

private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Overwrites `size` bytes at `bytes` with zeros in a way the optimiser keeps.
void wipeBytes(void* bytes, std::size_t size);

} // namespace olvu
