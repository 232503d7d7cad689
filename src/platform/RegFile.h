#pragma once
// Reading the current user's part of a registry file in the .reg export format
// ("Windows Registry Editor Version 5.00" or "REGEDIT4").

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace iv {

// Keys of HKEY_CURRENT_USER by their path below it, in lower case, components
// joined by "\" ("" is HKEY_CURRENT_USER itself); each with its values by
// their name in lower case. A key's ancestors are keys too.
using RegistryKeyValues = std::map<std::string, RegistryValue>;
using RegistryKeys = std::map<std::string, RegistryKeyValues>;

// The key path as the keys are indexed: lower case, without empty components.
std::string NormalizedKeyPath(std::string_view path);

// A line of the file that was not used, and why ("no \"=\" after the
// value's name"). Its number counts from 1; a value continued over lines is
// numbered by its first.
struct SkippedRegLine {
  std::size_t number;
  std::string reason;
};

// The keys of a file's content (UTF-8 with or without BOM, or UTF-16LE with
// BOM); nullopt when it does not start with a .reg header. Lines that cannot
// be read are skipped, and each is added to `skipped` when it is given; so is
// the first line when it is no header.
std::optional<RegistryKeys> ParseRegFile(std::string_view content,
                                         std::vector<SkippedRegLine>* skipped = nullptr);

}  // namespace iv
