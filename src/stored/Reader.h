#pragma once
// Builds a root component (a form) and its children from a stored description.

#include <functional>

#include "core/Component.h"
#include "stored/StoredText.h"

namespace iv {

// Called for every child right after it is created and named, before its
// properties are read: the root makes it one of its controls where it is one.
using AdoptChild = std::function<void(TComponent& child)>;

// Reads `description` onto `root`:
//  1. the root's properties in stored order (its name is the stored name);
//  2. the children in stored order, each created with the root as owner, its
//     class found among the types of the root's published fields or else in
//     the class registry; named, the published field of that name set, adopted,
//     then its properties set in stored order. Event properties bind the
//     root's published method of that name; component references are put aside;
//  3. once everything is read, the references put aside are resolved among the
//     root's components;
//  4. Loaded() on the root, then on every child in read order.
// Errors (EReadError, EClassNotFound):
//   "Class %s not found"
//   "Error reading %s.%s: Property %s does not exist"
//   "Error reading %s.%s: Method %s not found"
//   "Error reading %s.%s: Component %s not found"
//   "Error reading %s.%s: Invalid property value"
//   "Field %s.%s cannot hold a component of class %s"
//   "A component named %s already exists"
// The components already created stay owned by the root, which destroys them.
void ReadRootComponent(TComponent& root, const StoredObject& description, const AdoptChild& adopt);

}  // namespace iv
