#pragma once
// TStrings: an ordered list of text lines, used as name "=" value pairs.

#include <string>
#include <string_view>
#include <vector>

namespace iv {

class TStrings {
 public:
  std::size_t Count() const { return lines_.size(); }
  const std::string& operator[](std::size_t i) const { return lines_[i]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  void Assign(std::vector<std::string> lines) { lines_ = std::move(lines); }

  // The value of the first line named `name` (text before the first "=",
  // compared without regard to ASCII letter case); empty when there is none.
  std::string Value(std::string_view name) const;
  // Index of that first line, or -1.
  int IndexOfName(std::string_view name) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace iv
