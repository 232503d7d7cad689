#include "data/IniFile.h"

#include <algorithm>
#include <string>

#include "core/Errors.h"
#include "core/Text.h"
#include "data/DbMessages.h"
#include "data/Strings.h"
#include "platform/Secrets.h"
#include "platform/WholeFile.h"

namespace iv {

namespace {

// The whole file; empty when nothing is at the path.
std::string ReadWhole(const std::string& path) {
  WholeFile file = ReadWholeFile(path);
  switch (file.status) {
    case WholeFile::Status::Read:
      return std::move(file.content);
    case WholeFile::Status::Missing:
      return {};
    case WholeFile::Status::Unreadable:
      break;
  }
  throw EFOpenError(Format(kCannotOpenFile, path));
}

// The name of an entry as the refusal of a NUL shows it.
std::string_view ShownName(std::string_view entry) {
  return UpToNul(entry.substr(0, entry.find('=')));
}

}  // namespace

std::vector<std::string> ParseIniSection(std::string_view text, std::string_view section,
                                         std::string_view fileName) {
  text = WithoutUtf8Bom(text);
  // The file may hold a password: each entry is made once, in room made for
  // every line at once (so no entry is moved), and an entry dropped is wiped.
  std::vector<std::string> found;
  found.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                         std::count(text.begin(), text.end(), '\r')) +
                1);
  const auto dropAll = [&found] {
    for (std::string& entry : found) Wipe(entry);
    found.clear();
  };
  bool ours = false;        // the section being read is ours
  std::size_t nulLine = 0;  // the first line of ours with a NUL, if any
  std::string nulName;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimmedView(text.substr(start, end - start));
    ++lineNumber;
    // "\r\n" ends one line, as "\r" or "\n" alone does.
    start = (text.substr(end).starts_with("\r\n")) ? end + 2 : end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      ours = SameText(TrimmedView(line.substr(1, line.size() - 2)), section);
      if (ours) {
        dropAll();  // a later section of the same name replaces an earlier one
        nulLine = 0;
      }
      continue;
    }
    if (!ours) continue;  // before the first section, or in another one
    std::string& entry = found.emplace_back();
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      entry.assign(line);
    } else {
      const std::string_view name = TrimmedView(line.substr(0, eq));
      const std::string_view value = TrimmedView(line.substr(eq + 1));
      entry.reserve(name.size() + 1 + value.size());
      entry.append(name).append(1, '=').append(value);
    }
    // Handed on, the text would end at the NUL and name something else.
    if (nulLine == 0 && entry.find('\0') != std::string::npos) {
      nulLine = lineNumber;
      nulName = ShownName(entry);
    }
  }
  if (nulLine != 0) {
    dropAll();
    throw EReadError(Format(kNulInEntry, {nulName, std::to_string(nulLine), fileName}));
  }
  return found;
}

bool TIniFile::Exists(const std::string& path) { return SomethingAt(path); }

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const {
  std::string text = ReadWhole(fileName_);
  const WipedOnExit wipeText(text);
  return ParseIniSection(text, section, fileName_);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view name) const {
  TStrings entries;
  entries.Assign(ReadSectionValues(section));
  return entries.Value(name);
}

}  // namespace iv
