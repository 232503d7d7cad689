/*
 * Answers questions about a class by walking its chain of parent records, and unpacks stored
 * values into plain C++ types. Each conversion checks the type tag before it reads the matching
 * field, and every mismatch ends in the same EReadError.
 */
#include "core/ClassInfo.h"

#include <climits>

#include "core/Errors.h"
#include "core/Text.h"

namespace iv {

const PropertyInfo* ClassInfo::FindProperty(std::string_view property) const {
  // The class itself is searched before its parents, so its own entry wins over an inherited one
  // of the same name.
  for (const ClassInfo* c = this; c; c = c->parent)
    for (const PropertyInfo& p : c->properties)
      if (SameText(p.name, property)) return &p;
  return nullptr;
}

bool ClassInfo::InheritsFrom(const ClassInfo& other) const {
  // Records are compared by address, and a class counts as inheriting from itself.
  for (const ClassInfo* c = this; c; c = c->parent)
    if (c == &other) return true;
  return false;
}

void InvalidPropertyValue() { throw EReadError(kInvalidPropertyValue); }

long long StoredInteger(const StoredValue& v) {
  if (v.type != StoredValue::Type::Integer) InvalidPropertyValue();
  return v.integer;
}

int StoredInt(const StoredValue& v) {
  const long long n = StoredInteger(v);
  // Checked before the cast, which would change the value: 2147483648 raises here.
  if (n < INT_MIN || n > INT_MAX) InvalidPropertyValue();
  return static_cast<int>(n);
}

std::string StoredString(const StoredValue& v) {
  if (v.type != StoredValue::Type::String) InvalidPropertyValue();
  return v.text;
}

bool StoredBoolean(const StoredValue& v) {
  if (v.type == StoredValue::Type::Identifier) {
    if (SameText(v.text, "True")) return true;
    if (SameText(v.text, "False")) return false;
  }
  InvalidPropertyValue();
}

std::string StoredIdentifier(const StoredValue& v) {
  if (v.type != StoredValue::Type::Identifier) InvalidPropertyValue();
  return v.text;
}

// The reference points into `v` and is valid only as long as `v` is.
const std::vector<std::string>& StoredSet(const StoredValue& v) {
  if (v.type != StoredValue::Type::Set) InvalidPropertyValue();
  return v.items;
}

const std::vector<std::string>& StoredLines(const StoredValue& v) {
  if (v.type != StoredValue::Type::StringList) InvalidPropertyValue();
  return v.items;
}

}  // namespace iv
