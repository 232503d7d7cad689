// The INI reader on any file content: the section "OracleConnection" is read
// as the connection does, and every entry it gives must be a trimmed line,
// "name=value" with both sides trimmed, whose value ReadString finds again.

#include <string>

#include "FuzzSupport.h"
#include "data/IniFile.h"

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool Trimmed(const std::string& s) {
  return s.empty() || (!IsBlank(s.front()) && !IsBlank(s.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchFile file("dbxconnections.ini");
  file.Write(fuzzing::AsText(data, size));
  const TIniFile ini(file.Path());

  const auto entries = ini.ReadSectionValues("OracleConnection");
  const std::string* named = nullptr;  // the first entry with a name
  for (const std::string& entry : entries) {
    fuzzing::Check(!entry.empty() && Trimmed(entry), "an entry is a trimmed line", entry);
    fuzzing::Check(entry.find_first_of("\r\n") == std::string::npos, "an entry is one line", entry);
    fuzzing::Check(entry.front() != ';', "a comment is no entry", entry);
    const auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    fuzzing::Check(Trimmed(entry.substr(0, eq)) && Trimmed(entry.substr(eq + 1)),
                   "both sides trimmed", entry);
    if (!named && eq > 0) named = &entry;
  }
  if (named) {
    // Its value is the one read for its name, even where a later entry repeats it.
    const auto eq = named->find('=');
    fuzzing::Check(
        ini.ReadString("OracleConnection", named->substr(0, eq)) == named->substr(eq + 1),
        "ReadString gives the first entry of the name", *named);
  }
  return 0;
}
