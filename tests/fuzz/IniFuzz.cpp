// The INI reader on any file content, for the section "OracleConnection" that
// the connection reads: every entry is a trimmed line, "name=value" with both
// sides trimmed, and ReadString finds the first entry of a name; a leading
// byte-order mark changes nothing; a NUL in the section is refused with
// EReadError; and the file read from disk gives what the text gives.

#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Errors.h"
#include "data/IniFile.h"

namespace iv {

namespace {

constexpr std::string_view kSection = "OracleConnection";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool Trimmed(std::string_view s) {
  return s.empty() || (!IsBlank(s.front()) && !IsBlank(s.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::AsText(data, size);
  const auto entries = fuzzing::UnlessRefused<EReadError>(
      [&] { return ParseIniSection(text, kSection, "fuzz.ini"); });

  if (!text.starts_with(kBom)) {
    const std::string marked = std::string(kBom) + std::string(text);
    fuzzing::Check(fuzzing::UnlessRefused<EReadError>(
                       [&] { return ParseIniSection(marked, kSection, "fuzz.ini"); }) == entries,
                   "a byte-order mark changes nothing");
  }

  static const fuzzing::ScratchFile file("dbxconnections.ini");
  file.Write(text);
  const TIniFile ini(file.Path());
  fuzzing::Check(fuzzing::UnlessRefused<EReadError>(
                     [&] { return ini.ReadSectionValues(kSection); }) == entries,
                 "the file gives what its text gives");
  if (!entries) return 0;

  const std::string* named = nullptr;  // the first entry with a name
  for (const std::string& entry : *entries) {
    fuzzing::Check(!entry.empty() && Trimmed(entry), "an entry is a trimmed line", entry);
    fuzzing::Check(entry.find_first_of("\r\n") == std::string::npos, "an entry is one line", entry);
    fuzzing::Check(entry.find('\0') == std::string::npos, "an entry holds no NUL", entry);
    fuzzing::Check(entry.front() != ';', "a comment is no entry", entry);
    const auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    fuzzing::Check(Trimmed(std::string_view(entry).substr(0, eq)) &&
                       Trimmed(std::string_view(entry).substr(eq + 1)),
                   "both sides trimmed", entry);
    if (!named && eq > 0) named = &entry;
  }
  if (named) {
    // Its value is the one read for its name, even where a later entry repeats it.
    const auto eq = named->find('=');
    fuzzing::Check(ini.ReadString(kSection, named->substr(0, eq)) == named->substr(eq + 1),
                   "ReadString gives the first entry of the name", *named);
  }
  return 0;
}

}  // namespace iv
