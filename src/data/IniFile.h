#pragma once
// Read-only access to a configuration file in INI form. The file is read
// whole each time a value is taken from it; it is never written.
//
// Rules: a UTF-8 byte-order mark at the start is skipped; each line is trimmed of characters of
// code 32 and below; empty lines and lines starting with ";" are skipped; "[name]" opens a section
// (name trimmed); lines before the first section are ignored; any other line is an entry, stored as
// name "=" value with both sides of the first "=" trimmed, or unchanged when it has no "=" (then no
// name matches it). Names compare without regard to letter case; the last section of a name is the
// one read, and within it the first entry of a name. An entry of the section read that holds a NUL
// character (inside; NULs at its ends are trimmed) raises EReadError naming the entry, its line and
// the file: handed on, its text would end at the NUL. The file is read by ReadWholeFile:
// anything there but a regular file of at most kWholeFileLimit bytes raises EFOpenError
// "Cannot open file %s".

#include <string>
#include <string_view>
#include <vector>

namespace iv {

// The entries of the last section named `section` in the file content `text`,
// by the rules above; `fileName` names the file in the refusal of a NUL.
std::vector<std::string> ParseIniSection(std::string_view text, std::string_view section,
                                         std::string_view fileName);

class TIniFile {
 public:
  explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }

  // The value of the entry, or empty when the file, section or entry is missing.
  std::string ReadString(std::string_view section, std::string_view name) const;
  // The section's entries in file order; empty when the file or section is missing.
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

  // True when something is at `path`; a file that is there but cannot be read
  // counts, and reading it raises EFOpenError.
  static bool Exists(const std::string& path);

 private:
  std::string fileName_;
};

}  // namespace iv
