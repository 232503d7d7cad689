#pragma once
// The program's stored resources: texts kept under a name (a window's stored
// description under its class name in capitals), found without regard to case.

#include <string>
#include <string_view>

namespace iv {

void RegisterResource(std::string name, std::string text);
// The text stored under that name; null when there is none.
const std::string* FindResource(std::string_view name);

// Registers a resource while the program starts, from a namespace-scope object.
struct ResourceRegistration {
  ResourceRegistration(std::string name, std::string text) {
    RegisterResource(std::move(name), std::move(text));
  }
};

}  // namespace iv
