#pragma once
// Ownership of the driver's objects: they are given back with release(),
// never deleted.

#include <memory>

namespace dbx {

// Gives a driver object back: its release().
struct Releaser {
  template <class T>
  void operator()(T* object) const {
    object->release();
  }
};

// Holds one driver object and gives it back by `Release` when reset or
// destroyed (its release() unless told otherwise).
template <class T, class Release = Releaser>
using Owned = std::unique_ptr<T, Release>;

}  // namespace dbx
