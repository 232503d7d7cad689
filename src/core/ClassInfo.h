#pragma once
// Run-time class information for components read from a stored description:
// the class name, how to create one, and its published properties.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"

namespace iv {

// A value as it stands in a stored description.
struct StoredValue {
  enum class Type { Integer, String, Identifier, Set, StringList, Collection };
  Type type = Type::Integer;
  long long integer = 0;
  std::string text;                // String or Identifier
  std::vector<std::string> items;  // Set members or StringList lines (a Collection has none)
};

enum class PropertyKind {
  Integer,     // whole number
  String,      // quoted text
  Boolean,     // True / False
  Identifier,  // an enumeration or colour name
  Set,         // [a, b]
  StringList,  // ( 'line' 'line' )
  Collection,  // <> (only an empty collection is stored here)
  Event,       // names a published method of the root
  Component,   // names another component of the root; set once everything is read
};

struct PropertyInfo {
  std::string name;  // may be dotted: "Font.Height"
  PropertyKind kind;
  // For the value kinds; raises EReadError for a value it cannot take.
  std::function<void(TComponent&, const StoredValue&)> set = {};
  // For Event.
  std::function<void(TComponent&, TNotifyEvent)> setEvent = {};
  // For Component.
  std::function<void(TComponent&, TComponent*)> setComponent = {};
};

struct ClassInfo {
  std::string name;
  const ClassInfo* parent;
  // Creates an instance owned by `owner`; empty for a class that cannot be made.
  std::function<TComponent*(TComponent* owner)> create;
  std::vector<PropertyInfo> properties;

  // The property of that name here or in a base class, without regard to case.
  const PropertyInfo* FindProperty(std::string_view property) const;
  bool InheritsFrom(const ClassInfo& other) const;
};

// The text of the error for a stored value that its property cannot take.
inline constexpr char kInvalidPropertyValue[] = "Invalid property value";
// Raises EReadError kInvalidPropertyValue.
[[noreturn]] void InvalidPropertyValue();

// Conversions of stored values, raising InvalidPropertyValue() when the
// stored value is of the wrong type.
long long StoredInteger(const StoredValue& v);
// A whole number in the range of an int.
int StoredInt(const StoredValue& v);
std::string StoredString(const StoredValue& v);
bool StoredBoolean(const StoredValue& v);
std::string StoredIdentifier(const StoredValue& v);
const std::vector<std::string>& StoredSet(const StoredValue& v);
const std::vector<std::string>& StoredLines(const StoredValue& v);

}  // namespace iv
