#pragma once
// TStrings: an ordered list of text lines, used as name "=" value pairs.
//
// A line may hold a password, so the list leaves no copy of a line behind:
// every line it drops or replaces, and the room it outgrows, is wiped first;
// and one value may be kept sealed (SealValue) while the list is kept.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Secrets.h"

namespace iv {

class TStrings {
 public:
  TStrings() = default;
  ~TStrings() { Discard(); }
  TStrings(const TStrings& other) = default;
  TStrings& operator=(const TStrings& other);

  std::size_t Count() const { return lines_.size(); }
  // A line as it stands: a sealed value's line shows its name and "=" alone.
  const std::string& operator[](std::size_t i) const { return lines_[i]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void Add(std::string line);
  void Clear() { Discard(); }
  void Assign(std::vector<std::string> lines);

  // The value of the first line named `name` (text before the first "=",
  // compared without regard to ASCII letter case); empty when there is none.
  // A sealed value is given as it was.
  std::string Value(std::string_view name) const;
  // Index of that first line, or -1.
  int IndexOfName(std::string_view name) const;
  // Whether that first line has a value that is not empty.
  bool HasValue(std::string_view name) const;

  // Sets the value of the first line named `name`, in its place, or adds
  // the line "name=value" at the end.
  void Put(std::string_view name, std::string_view value);
  // Keeps the value of the first line named `name` sealed: the line's text
  // holds the name and "=" alone from now on (its value wiped), while Value
  // still gives the value. Any change of that line, or of the whole list,
  // ends the seal.
  void SealValue(std::string_view name);

 private:
  // Wipes and drops every line, and the sealed value.
  void Discard();

  std::vector<std::string> lines_;
  int sealedLine_ = -1;
  SealedText sealed_;
};

}  // namespace iv
