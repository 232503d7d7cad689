#pragma once
// Framework errors: every failure in the program is one of these, carrying the
// exact text that the user sees.

#include <exception>
#include <string>
#include <string_view>

namespace iv {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A silent abort: the application error handler drops it without a box.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

// Stream and file errors.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EClassNotFound : public EReadError {
 public:
  using EReadError::EReadError;
};

// A stored resource (a window's stored description) that does not exist.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

// "%s: %s": a message raised on behalf of a named component. The texts are
// appended, not copied in place: a literal copied in place is compiled into
// overlapping pieces of itself that read as misspelt words in the binary.
inline std::string NamedMessage(std::string_view name, std::string_view message) {
  std::string text(name);
  if (!name.empty()) text.append(": ");
  text.append(message);
  return text;
}

// The text an error box shows for an error's message: a "." is appended when
// the message is not empty and its last character compares greater than "."
// by its lead byte (unsigned), so letters, digits, ":", ";", "?" and every
// character from 0x80 up get one, and ".", blanks, control characters and "!"
// to "-" do not. The trace writes failures with the same text.
inline std::string ErrorDisplayText(std::string_view message) {
  // The last byte decides as the last character's lead byte would: in UTF-8
  // both are 0x80 or above for a multi-byte character, and equal otherwise.
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace iv
