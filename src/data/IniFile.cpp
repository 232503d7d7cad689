#include "data/IniFile.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/Errors.h"
#include "core/Text.h"
#include "data/DbMessages.h"
#include "data/Strings.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void CannotOpen(const std::string& path) {
  throw EFOpenError(dbmsg::Format(dbmsg::kCannotOpenFile, path));
}

// The whole file; empty when nothing is at the path.
std::string ReadWhole(const std::string& path) {
  if (!TIniFile::Exists(path)) return {};
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) CannotOpen(path);
  std::string text;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
  // A folder in the file's place opens but fails on reading.
  if (std::ferror(file.get())) CannotOpen(path);
  return text;
}

// The entries of the last section named `section`, or nothing when there is none.
std::vector<std::string> ParseSection(std::string_view text, std::string_view section) {
  std::vector<std::string> found;
  std::vector<std::string>* current = nullptr;  // the section being read, if it is ours
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = nullptr;
      if (SameText(Trim(std::string_view(line).substr(1, line.size() - 2)), section)) {
        found.clear();  // a later section of the same name replaces an earlier one
        current = &found;
      }
      continue;
    }
    if (!current) continue;  // before the first section, or in another one
    const auto eq = line.find('=');
    if (eq == std::string::npos)
      current->push_back(line);
    else
      current->push_back(Trim(std::string_view(line).substr(0, eq)) + "=" +
                         Trim(std::string_view(line).substr(eq + 1)));
  }
  return found;
}

}  // namespace

bool TIniFile::Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::status(path, error).type() != std::filesystem::file_type::not_found;
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const {
  return ParseSection(ReadWhole(fileName_), section);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view name) const {
  TStrings entries;
  entries.Assign(ReadSectionValues(section));
  return entries.Value(name);
}
