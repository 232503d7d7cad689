#include "stored/Resources.h"

#include <map>

#include "core/Text.h"

namespace iv {

namespace {

std::map<std::string, std::string>& Table() {
  // Keyed by the upper-case name; built on first use so that registrations
  // from other translation units' static objects find it ready.
  static std::map<std::string, std::string> table;
  return table;
}

}  // namespace

void RegisterResource(std::string name, std::string text) {
  Table().insert_or_assign(UpperCase(name), std::move(text));
}

const std::string* FindResource(std::string_view name) {
  auto& table = Table();
  auto it = table.find(UpperCase(name));
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace iv
