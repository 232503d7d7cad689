#include "platform/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/Text.h"
#include "platform/RegFile.h"

namespace platform {

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  // No HOME: the account's home folder from the user database.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return {};
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

}  // namespace

RegistryKey::RegistryKey(std::map<std::string, RegistryValue> values)
    : values_(std::move(values)) {}

std::optional<RegistryValue> RegistryKey::Value(std::string_view name) const {
  const auto it = values_.find(name == "@" ? std::string() : LowerCase(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string CurrentUserRegistryFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string base =
      (config != nullptr && config[0] == '/') ? std::string(config) : HomeFolder() + "/.config";
  return base + "/issueview/registry.reg";
}

std::optional<RegistryKey> OpenCurrentUserKey(std::string_view keyPath) {
  const auto content = ReadFile(CurrentUserRegistryFile());
  if (!content) return std::nullopt;
  auto keys = ParseRegFile(*content);
  if (!keys) return std::nullopt;
  const auto it = keys->find(NormalizedKeyPath(keyPath));
  if (it == keys->end()) return std::nullopt;
  return RegistryKey(std::move(it->second));
}

}  // namespace platform
