#pragma once
// Copies of a secret (a password) that the program makes: each is
// overwritten before its memory is given back, and one that must be kept
// (to log in again) is kept sealed, so that the plain text lies in memory
// only while it is used. The overwrite is never left out as a dead store.
//
// Sealing is an exclusive or with random bytes of the same length, kept in
// a block of their own: it keeps the plain text out of memory, a core file
// and a swap file, not from whoever studies the whole of such a file.

#include <cstddef>
#include <string>
#include <string_view>

namespace ivleaf {

// Overwrites `size` bytes at `data` with zeros.
void WipeBytes(void* data, std::size_t size);

// Overwrites all the room of `text` (its short-text buffer too), then
// empties it.
template <class Text>
void Wipe(Text& text) {
  text.resize(text.capacity());
  WipeBytes(text.data(), text.size() * sizeof(typename Text::value_type));
  text.clear();
}

// Wipes a text when it goes out of scope, on every way out.
template <class Text>
class WipedOnExit {
 public:
  explicit WipedOnExit(Text& text) : text_(text) {}
  ~WipedOnExit() { Wipe(text_); }
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;

 private:
  Text& text_;
};

// A text that wipes itself when it goes.
template <class Text>
struct Wiped {
  Text text;
  ~Wiped() { Wipe(text); }
};

// Appends `n` bytes to `text`, which may hold a secret: a text that outgrows
// its room leaves no copy behind in the room it had.
void AppendWiping(std::string& text, const char* bytes, std::size_t n);

// A secret kept sealed; the plain text only for the time of a use.
class SealedText {
 public:
  SealedText() = default;
  explicit SealedText(std::string_view plain);
  ~SealedText();
  SealedText(const SealedText& other);
  SealedText& operator=(const SealedText& other);

  bool empty() const { return sealed_.empty(); }

  // The plain text, in a text that wipes itself.
  Wiped<std::string> Plain() const;

 private:
  std::string sealed_;
  std::string pad_;
};

}  // namespace ivleaf
