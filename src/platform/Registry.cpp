/*
 * Answers value lookups from the key's own map, without going back to the registry.
 */
#include "platform/Registry.h"

#include <vector>

#include "core/Text.h"

namespace iv {

RegistryKey::RegistryKey(std::map<std::string, RegistryValue> values)
    : values_(std::move(values)) {}

std::optional<RegistryValue> RegistryKey::Value(std::string_view name) const {
  // Both "@" and "" look up the empty name, where the default value is kept.
  const auto it = values_.find(name == "@" ? std::string() : LowerCase(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace iv
