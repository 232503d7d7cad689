#include "data/ConfigFiles.h"

#include "core/Errors.h"
#include "data/DbMessages.h"
#include "data/IniFile.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/Trace.h"

namespace iv {

namespace {

// For the trace line of a path: that nothing is there. A missing file reads
// as one without sections, so that a driver file named wrong gives only the
// fixed "DLL/Shared Library Name not Set".
std::string_view IfMissing(const std::string& path) {
  return TIniFile::Exists(path) ? ""
                                : "; there is no such file, so every entry read from it is empty";
}

}  // namespace

std::string ConfigFilePath(std::string_view valueName, std::string_view defaultName) {
  // Why the default is taken, for the trace.
  std::string why =
      "the registry key HKEY_CURRENT_USER" + std::string(kRegistryKey) + " was not found";
  if (const auto key = OpenCurrentUserKey(kRegistryKey)) {
    why = "the registry value \"" + std::string(valueName) + "\" was not found in the key";
    if (const auto value = key->Value(valueName)) {
      using Type = RegistryType;
      const bool isText = value->type == Type::String || value->type == Type::ExpandString;
      // Text is taken as it stands, variables unexpanded; an empty value of
      // any type counts as missing.
      if (isText && !value->data.empty()) {
        TraceOnChange(defaultName, defaultName, ": ", value->data, " (registry value \"", valueName,
                      "\")", IfMissing(value->data));
        return value->data;
      }
      if (!isText && !value->data.empty()) {
        TraceOnChange(defaultName, "registry value \"", valueName, "\" refused: not text");
        throw ERegistryException(Format(kInvalidRegistryDataType, valueName));
      }
      why = "the registry value \"" + std::string(valueName) + "\" is empty";
    }
  }
  const std::string besideProgram = ProgramFolder() + "/" + std::string(defaultName);
  TraceOnChange(defaultName, defaultName, ": ", besideProgram, " (beside the program): ", why,
                IfMissing(besideProgram));
  return besideProgram;
}

std::string ConnectionConfigFilePath() {
  try {
    return ConfigFilePath(kConnectionRegistryValue, kConnectionFileName);
  } catch (const ERegistryException&) {
    return {};  // dropped: the path stays empty
  }
}

std::string DriverConfigFilePath() { return ConfigFilePath(kDriverRegistryValue, kDriverFileName); }

}  // namespace iv
