/*
 * Limits the copies of a text left in memory: buffers are wiped before they are given up, and
 * SealedText holds its text as two equally long strings, a random pad and the text XORed with it.
 * Plain() joins the two again.
 */
#include "ivleaf/Wiping.h"

#include <string.h>

#include <random>

namespace ivleaf {

void WipeBytes(void* data, std::size_t size) {
#if defined(_WIN32)
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  while (size-- > 0) *bytes++ = 0;
#else
  // Unlike a plain memset, this is not optimized away when the memory is not read again.
  explicit_bzero(data, size);
#endif
}

void AppendWiping(std::string& text, const char* bytes, std::size_t n) {
  // Growing inside append() would free the old buffer unwiped. Holding 10 characters and adding 10
  // beyond the capacity reserves 40.
  if (text.size() + n > text.capacity()) {
    std::string larger;
    larger.reserve(2 * (text.size() + n));
    larger = text;
    Wipe(text);
    text.swap(larger);
  }
  text.append(bytes, n);
}

SealedText::SealedText(std::string_view plain) {
  std::random_device random;
  pad_.reserve(plain.size());
  sealed_.reserve(plain.size());
  // Each draw of the system's source gives the keys of several bytes: a
  // draw costs far more than the bytes it gives.
  std::random_device::result_type keys = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // With a 4-byte result_type the draws fall at i = 0, 4, 8; each shift brings up the next key
    // byte.
    if (i % sizeof keys == 0) keys = random();
    const auto key = static_cast<char>(keys & 0xFF);
    keys >>= 8;
    pad_.push_back(key);
    sealed_.push_back(static_cast<char>(plain[i] ^ key));
  }
}

SealedText::~SealedText() {
  Wipe(sealed_);
  Wipe(pad_);
}

SealedText::SealedText(const SealedText& other) : sealed_(other.sealed_), pad_(other.pad_) {}

SealedText& SealedText::operator=(const SealedText& other) {
  if (this != &other) {
    // Wiped first, since the assignment may free the old buffers; the self-check keeps this from
    // erasing the source.
    Wipe(sealed_);
    Wipe(pad_);
    sealed_ = other.sealed_;
    pad_ = other.pad_;
  }
  return *this;
}

Wiped<std::string> SealedText::Plain() const {
  Wiped<std::string> plain;
  // Reserving the full size keeps push_back from reallocating and leaving pieces of the plain text
  // behind.
  plain.text.reserve(sealed_.size());
  for (std::size_t i = 0; i < sealed_.size(); ++i)
    plain.text.push_back(static_cast<char>(sealed_[i] ^ pad_[i]));
  return plain;
}

}  // namespace ivleaf
