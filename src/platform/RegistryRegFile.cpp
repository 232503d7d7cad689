#include <string>
#include <vector>

#include "platform/ConfigFolder.h"
#include "platform/RegFile.h"
#include "platform/Registry.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"

namespace iv {

std::string CurrentUserRegistryFile() { return UserConfigFolder() + "/registry.reg"; }

std::optional<RegistryKey> OpenCurrentUserKey(std::string_view keyPath) {
  // A registry file that cannot be read is as good as none: the key does not open.
  const WholeFile file = ReadWholeFile(CurrentUserRegistryFile());
  TraceOnChange("registry file", "registry file ", CurrentUserRegistryFile(),
                file.status == WholeFile::Status::Read ? ": read" : ": not read");
  if (file.status != WholeFile::Status::Read) return std::nullopt;
  std::vector<SkippedRegLine> skipped;
  auto keys = ParseRegFile(file.content, &skipped);
  // Each line that is not used, once for as long as it stays so: the file is
  // read at every lookup, three times or more a connect.
  if (Tracing())
    for (const SkippedRegLine& line : skipped)
      TraceOnChange("registry file line " + std::to_string(line.number), "registry file ",
                    CurrentUserRegistryFile(), ", line ", line.number, " skipped: ", line.reason);
  if (!keys) return std::nullopt;
  const auto it = keys->find(NormalizedKeyPath(keyPath));
  if (it == keys->end()) return std::nullopt;
  return RegistryKey(std::move(it->second));
}

}  // namespace iv
