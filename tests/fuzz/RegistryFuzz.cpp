// The registry file reader on any content: the keys it finds are indexed by
// their normalized path, each with its ancestors; a dword is four bytes; and
// the key the program opens through the file is the one the parser finds.

#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/RegFile.h"
#include "platform/Registry.h"

namespace iv {

namespace {

constexpr const char* kKey = "\\Software\\DataAccess\\Settings";

// The registry file where the program looks for it: the user's configuration
// folder is the scratch folder's "issueview".
struct RegistryScratch {
  fuzzing::ScratchFile file{"issueview/registry.reg"};
  RegistryScratch() {
    setenv("XDG_CONFIG_HOME", file.Folder().c_str(), 1);
    fuzzing::Check(CurrentUserRegistryFile() == file.Path(), "the registry file is ours");
  }
};

const fuzzing::ScratchFile& RegistryFile() {
  static const RegistryScratch scratch;
  return scratch.file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = fuzzing::AsText(data, size);
  std::vector<SkippedRegLine> skipped;
  const auto keys = ParseRegFile(content, &skipped);
  // The same keys whether the skipped lines are asked for or not; each
  // skipped line is one of the file's, in order, with a reason.
  const auto unasked = ParseRegFile(content);
  const auto sameKeys = [](const RegistryKeys& a, const RegistryKeys& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [path, values] : a) {
      const auto other = b.find(path);
      if (other == b.end() || other->second.size() != values.size()) return false;
      for (const auto& [name, value] : values) {
        const auto it = other->second.find(name);
        if (it == other->second.end() || it->second.type != value.type ||
            it->second.data != value.data)
          return false;
      }
    }
    return true;
  };
  fuzzing::Check(unasked.has_value() == keys.has_value() && (!keys || sameKeys(*unasked, *keys)),
                 "asking for the skipped lines changes nothing");
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    fuzzing::Check(skipped[i].number >= 1 && !skipped[i].reason.empty(),
                   "a skipped line has a number and a reason");
    if (i > 0)
      fuzzing::Check(skipped[i].number > skipped[i - 1].number, "skipped lines come in order");
  }
  if (keys) {
    for (const auto& [path, values] : *keys) {
      fuzzing::Check(NormalizedKeyPath(path) == path, "keys are normalized", path);
      const auto slash = path.rfind('\\');
      if (!path.empty())
        fuzzing::Check(keys->count(slash == std::string::npos ? "" : path.substr(0, slash)) == 1,
                       "a key's parent is a key", path);
      for (const auto& [name, value] : values)
        if (value.type == RegistryType::DWord)
          fuzzing::Check(value.data.size() == 4, "a dword is four bytes", name);
    }
  }

  RegistryFile().Write(content);
  const auto key = OpenCurrentUserKey(kKey);
  const bool parsed = keys && keys->count(NormalizedKeyPath(kKey)) == 1;
  fuzzing::Check(key.has_value() == parsed, "the file gives the key the parser finds");
  if (key) {
    const auto& values = keys->at(NormalizedKeyPath(kKey));
    const auto value = key->Value("Connection Registry File");
    const auto it = values.find("connection registry file");
    fuzzing::Check(value.has_value() == (it != values.end()), "the file gives the parsed value");
    if (value) fuzzing::Check(value->data == it->second.data, "the value's data is the parsed one");
  }
  return 0;
}

}  // namespace iv
