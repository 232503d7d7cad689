#include "platform/Registry.h"

#include <fstream>
#include <sstream>

#include "core/Text.h"
#include "platform/ConfigFolder.h"
#include "platform/RegFile.h"

namespace platform {

namespace {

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

std::string CurrentUserRegistryFile() { return UserConfigFolder() + "/registry.reg"; }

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
