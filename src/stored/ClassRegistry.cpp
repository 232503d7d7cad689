/*
 * Maps upper-cased class names to ClassInfo pointers in one table built on first use; registering
 * a name again, in whatever case, replaces the earlier entry.
 */
#include "stored/ClassRegistry.h"

#include <map>
#include <string>

#include "core/Text.h"

namespace iv {

namespace {

std::map<std::string, const ClassInfo*>& Registry() {
  static std::map<std::string, const ClassInfo*> registry;
  return registry;
}

}  // namespace

void RegisterClass(const ClassInfo& info) {
  Registry().insert_or_assign(UpperCase(info.name), &info);
}

const ClassInfo* GetClass(std::string_view name) {
  auto& registry = Registry();
  auto it = registry.find(UpperCase(name));
  return it == registry.end() ? nullptr : it->second;
}

}  // namespace iv
