// The INI reader on any file content: the section "OracleConnection" is read
// as the connection does, and every entry it gives must be a trimmed line,
// "name=value" with both sides trimmed, whose value ReadString finds again.

#include <string>

#include "FuzzSupport.h"
#include "core/Text.h"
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
  for (const std::string& entry : entries) {
    fuzzing::Check(!entry.empty() && Trimmed(entry), "an entry is a trimmed line", entry);
    fuzzing::Check(entry.find_first_of("\r\n") == std::string::npos, "an entry is one line", entry);
    fuzzing::Check(entry.front() != ';', "a comment is no entry", entry);
    const auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = entry.substr(0, eq);
    fuzzing::Check(Trimmed(name) && Trimmed(entry.substr(eq + 1)), "both sides trimmed", entry);
    if (name.empty()) continue;
    // The first entry of a name is the one read.
    for (const std::string& first : entries) {
      const auto firstEq = first.find('=');
      if (firstEq == std::string::npos || !SameText(first.substr(0, firstEq), name)) continue;
      fuzzing::Check(ini.ReadString("OracleConnection", name) == first.substr(firstEq + 1),
                     "ReadString gives the first entry of the name", name);
      break;
    }
  }
  return 0;
}
