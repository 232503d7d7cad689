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

int TStrings::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (HasName(lines_[i], name)) return static_cast<int>(i);
  return -1;
}

std::string TStrings::Value(std::string_view name) const {
  const int index = IndexOfName(name);
  if (index < 0) return {};
  const std::string& line = lines_[static_cast<std::size_t>(index)];
  return line.substr(line.find('=') + 1);
}

}  // namespace iv
