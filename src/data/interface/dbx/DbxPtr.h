#pragma once
// Ownership of the driver's objects: they are given back with release(),
// never deleted.

#include <memory>

namespace dbx {

template <class T>
struct Releaser {
  void operator()(T* object) const { object->release(); }
};

// Holds one driver object and releases it when reset or destroyed.
template <class T>
using Owned = std::unique_ptr<T, Releaser<T>>;

}  // namespace dbx
