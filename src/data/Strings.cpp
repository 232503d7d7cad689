/*
 * Stores the lines in one vector and finds a name by scanning from the front, so the first of
 * duplicate names wins. At most one value is held apart in sealed_, and sealedLine_ is its line's
 * index, or -1. Lookups compare against that index before reading the line, and additions go at
 * the end, which keeps it valid.
 */
#include "data/Strings.h"

#include "core/Text.h"

namespace iv {

namespace {

// The name of a line is the text before its first "="; a line without "="
// has no name and matches nothing.
bool HasName(const std::string& line, std::string_view name) {
  const auto eq = line.find('=');
  return eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), name);
}

}  // namespace

TStrings& TStrings::operator=(const TStrings& other) {
  // Without this test, self-assignment would wipe the lines before copying them.
  if (this == &other) return *this;
  Discard();
  lines_ = other.lines_;
  sealedLine_ = other.sealedLine_;
  sealed_ = other.sealed_;
  return *this;
}

void TStrings::Discard() {
  for (std::string& line : lines_) Wipe(line);
  lines_.clear();
  sealedLine_ = -1;
  sealed_ = SealedText();
}

void TStrings::Add(std::string line) {
  if (lines_.size() == lines_.capacity()) {
    // Moved, a short line leaves its bytes in the room given up: wiped.
    std::vector<std::string> larger;
    // A full list of 4 lines gets room for 12, an empty one for 4, so the push_back below never
    // reallocates by itself.
    larger.reserve(2 * lines_.size() + 4);
    for (std::string& old : lines_) {
      larger.push_back(std::move(old));
      Wipe(old);
    }
    lines_.swap(larger);
  }
  lines_.push_back(std::move(line));
}

void TStrings::Assign(std::vector<std::string> lines) {
  Discard();
  lines_ = std::move(lines);
}

int TStrings::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (HasName(lines_[i], name)) return static_cast<int>(i);
  return -1;
}

std::string TStrings::Value(std::string_view name) const {
  const int index = IndexOfName(name);
  if (index < 0) return {};
  if (index == sealedLine_) return std::string(sealed_.Plain().text);
  const std::string& line = lines_[static_cast<std::size_t>(index)];
  // A matched name guarantees an "=", and only the first one splits: "a=b=c" gives "b=c".
  return line.substr(line.find('=') + 1);
}

bool TStrings::HasValue(std::string_view name) const {
  const int index = IndexOfName(name);
  if (index < 0) return false;
  if (index == sealedLine_) return !sealed_.empty();
  const std::string& line = lines_[static_cast<std::size_t>(index)];
  return line.find('=') + 1 < line.size();
}

void TStrings::Put(std::string_view name, std::string_view value) {
  std::string line;
  // Reserving the full length keeps the appends from reallocating and leaving part of the value in
  // a freed buffer.
  line.reserve(name.size() + 1 + value.size());
  line.append(name).append(1, '=').append(value);
  const int index = IndexOfName(name);
  if (index < 0) {
    Add(std::move(line));
    return;
  }
  // The seal must end here, or Value would go on returning the old value.
  if (index == sealedLine_) {
    sealedLine_ = -1;
    sealed_ = SealedText();
  }
  std::string& old = lines_[static_cast<std::size_t>(index)];
  Wipe(old);
  old = std::move(line);
}

void TStrings::SealValue(std::string_view name) {
  const int index = IndexOfName(name);
  if (index < 0 || index == sealedLine_) return;
  std::string& line = lines_[static_cast<std::size_t>(index)];
  const std::size_t value = line.find('=') + 1;
  sealed_ = SealedText(std::string_view(line).substr(value));
  sealedLine_ = index;
  // Wiped before the resize, which only shortens the string: "Password=abc" has 3 bytes cleared
  // from offset 9.
  WipeBytes(line.data() + value, line.size() - value);
  line.resize(value);
}

}  // namespace iv
