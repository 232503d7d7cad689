/*
 * Turns the text of a registry file into a map from normalized key paths below HKEY_CURRENT_USER
 * to their values. ParseRegFile decodes the content, checks the header and walks the trimmed lines
 * in order, remembering which key the value lines belong to or which unread key they fall under. A
 * value line's name goes through ParseQuoted and its data through ParseData. Only a file without a
 * known header gives nullopt; a line that cannot be used is reported to the caller's list and
 * reading goes on.
 */
#include "platform/RegFile.h"

#include <cstdint>
#include <vector>

#include "core/Text.h"
#include "core/Utf8.h"

namespace iv {

namespace {

constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kVersion4Header = "REGEDIT4";

std::string ContentAsUtf8(std::string_view content) {
  // Only the UTF-16LE byte order mark selects UTF-16, and the mark itself is cut off. Other
  // content is taken as 8-bit text, less a UTF-8 mark.
  if (content.starts_with("\xFF\xFE")) return Utf16LeToUtf8(content.substr(2), false);
  return std::string(WithoutUtf8Bom(content));
}

// The file's lines, each trimmed.
std::vector<std::string> TrimmedLines(const std::string& text) {
  // The lines are copies because the text passed in by ParseRegFile is a temporary. A line's index
  // plus one is reported as its number, so no line may be dropped here.
  std::vector<std::string> lines;
  for (const std::string_view line : SplitLines(text)) lines.push_back(Trim(line));
  return lines;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A run of 1 to `maxDigits` hex digits, the whole of `s`.
std::optional<std::uint32_t> ParseHexNumber(std::string_view s, std::size_t maxDigits) {
  // Callers pass at most 8 digits, which keeps the value within 32 bits.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return value;
}

// "de,ad,be": bytes of one or two hex digits separated by commas, blanks
// around them; an empty list, and a comma at the very end, are allowed.
std::optional<std::string> ParseHexBytes(std::string_view list) {
  std::string bytes;
  std::string items = Trim(list);
  // Just one final comma is dropped: "de,ad," gives two bytes, while "de,,ad" is refused because
  // its empty item is no hex number.
  if (!items.empty() && items.back() == ',') items.pop_back();
  if (Trim(items).empty()) return bytes;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = items.find(',', start);
    // For the last item `comma` is npos, and substr cuts the oversized length down to the end of
    // the list.
    const auto byte = ParseHexNumber(Trim(std::string_view(items).substr(start, comma - start)), 2);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
    if (comma == std::string::npos) return bytes;
    start = comma + 1;
  }
}

// A quoted text starting at s[pos] == '"', with \\ and \" escapes; `pos` is
// moved past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view s, std::size_t& pos) {
  // On failure `pos` stays where it was.
  if (pos >= s.size() || s[pos] != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = pos + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      pos = i + 1;
      return text;
    }
    // A backslash before any other character is kept as it is, so \t in the file stays a backslash
    // and a "t".
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      text += s[++i];
    } else {
      text += c;
    }
  }
  return std::nullopt;
}

// The data after "=": a value, or "-" that deletes the value.
struct ParsedData {
  bool deleted = false;
  RegistryValue value{RegistryType::Other, {}};
};

// The data of a value line; nullopt, with `why` set, when it cannot be read.
std::optional<ParsedData> ParseData(std::string_view data, bool version5, std::string* why) {
  // Writes through `why` without a check, so the caller must pass a real string.
  const auto refused = [&](const char* reason) -> std::optional<ParsedData> {
    *why = reason;
    return std::nullopt;
  };
  ParsedData parsed;
  if (data == "-") {
    parsed.deleted = true;
    return parsed;
  }
  if (!data.empty() && data.front() == '"') {
    std::size_t pos = 0;
    auto text = ParseQuoted(data, pos);
    if (!text) return refused("the value's text has no closing quote");
    if (!Trim(data.substr(pos)).empty()) return refused("text follows the value's closing quote");
    parsed.value = {RegistryType::String, std::move(*text)};
    return parsed;
  }
  if (StartsWithNoCase(data, "dword:")) {
    const auto number = ParseHexNumber(Trim(data.substr(6)), 8);
    if (!number) return refused("dword: takes 1 to 8 hex digits");
    std::string bytes(4, '\0');
    // The bytes are stored lowest first, whatever the machine's own order: dword:00000102 becomes
    // 02 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((*number >> (8 * i)) & 0xFF);
    parsed.value = {RegistryType::DWord, std::move(bytes)};
    return parsed;
  }
  if (!StartsWithNoCase(data, "hex"))
    return refused("the value is neither text in quotes, nor dword:, hex: or -");
  std::uint32_t kind = 3;  // "hex:" is binary
  // Index at which the ":" must stand: 3 for "hex:", and just past the ")" otherwise, so 6 for
  // "hex(2):" with `kind` 2.
  std::size_t colon = 3;
  if (data.size() > 3 && data[3] == '(') {
    const std::size_t close = data.find(')');
    const auto n = close == std::string_view::npos ? std::nullopt
                                                   : ParseHexNumber(data.substr(4, close - 4), 8);
    if (!n) return refused("hex( takes a type of 1 to 8 hex digits and a closing )");
    kind = *n;
    colon = close + 1;
  }
  if (colon >= data.size() || data[colon] != ':')
    return refused("the value is neither text in quotes, nor dword:, hex: or -");
  auto bytes = ParseHexBytes(data.substr(colon + 1));
  if (!bytes) return refused("hex: takes bytes of 1 or 2 hex digits separated by commas");
  // Registry type numbers: 1 text, 2 expandable text, 3 binary, 4 dword.
  switch (kind) {
    case 1:
    case 2: {
      // Version 5 stores text as UTF-16LE, REGEDIT4 as 8-bit characters.
      std::string text = version5 ? Utf16LeToUtf8(*bytes, true) : std::string(UpToNul(*bytes));
      parsed.value = {kind == 1 ? RegistryType::String : RegistryType::ExpandString,
                      std::move(text)};
      break;
    }
    case 3:
      parsed.value = {RegistryType::Binary, std::move(*bytes)};
      break;
    case 4:
      // A value marked DWord here has exactly four bytes; any other length keeps its bytes as
      // Other. The braced list is evaluated left to right, so the size is read before the bytes
      // can be moved away.
      parsed.value = {bytes->size() == 4 ? RegistryType::DWord : RegistryType::Other,
                      std::move(*bytes)};
      break;
    default:
      parsed.value = {RegistryType::Other, std::move(*bytes)};
      break;
  }
  return parsed;
}

// The path below HKEY_CURRENT_USER of a key line's full path; nullopt for
// other roots.
std::optional<std::string> CurrentUserPath(std::string_view fullPath) {
  const std::size_t slash = fullPath.find('\\');
  const std::string_view root = fullPath.substr(0, slash);
  if (!SameText(root, "HKEY_CURRENT_USER") && !SameText(root, "HKCU")) return std::nullopt;
  // The root named alone gives the empty path, which stands for HKEY_CURRENT_USER itself.
  return NormalizedKeyPath(slash == std::string_view::npos ? std::string_view()
                                                           : fullPath.substr(slash + 1));
}

// Makes the key and all its ancestors: "a\b\c" adds "", "a", "a\b" and "a\b\c". Indexing the map
// leaves a key that already exists, and its values, untouched.
void CreateKey(RegistryKeys& keys, const std::string& path) {
  keys[""];
  for (std::size_t slash = path.find('\\'); slash != std::string::npos;
       slash = path.find('\\', slash + 1))
    keys[path.substr(0, slash)];
  keys[path];
}

// Removes the key and everything below it, but not its ancestors; the empty path removes all keys.
void DeleteKey(RegistryKeys& keys, const std::string& path) {
  if (path.empty()) {
    keys.clear();
    return;
  }
  const std::string prefix = path + "\\";
  // Relies on the map's sorted order. Names such as "a b" sort between "a" and "a\", because a
  // blank comes before a backslash, so they are stepped over and do not end the loop. "ab" sorts
  // after "a\" and its subkeys, so the loop stops there.
  for (auto it = keys.lower_bound(path); it != keys.end();) {
    if (it->first == path || it->first.starts_with(prefix))
      it = keys.erase(it);
    else if (it->first > prefix)
      break;
    else
      ++it;
  }
}

}  // namespace

// Lower-cases the path and drops empty parts, so "\Software\\Foo\" becomes "software\foo". The
// map's keys have this form, so a path must be normalized before it is looked up there.
std::string NormalizedKeyPath(std::string_view path) {
  std::string normalized;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!normalized.empty()) normalized += '\\';
      normalized += LowerCase(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return normalized;
}

std::optional<RegistryKeys> ParseRegFile(std::string_view content,
                                         std::vector<SkippedRegLine>* skipped) {
  const std::vector<std::string> lines = TrimmedLines(ContentAsUtf8(content));
  // `skipped` may be null; the reasons are then dropped and the result is the same.
  const auto skip = [&](std::size_t index, std::string reason) {
    if (skipped) skipped->push_back(SkippedRegLine{index + 1, std::move(reason)});
  };
  std::size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i == lines.size()) return std::nullopt;
  // The header must match exactly, case included. It also decides how hex(1) and hex(2) data is
  // decoded later on.
  const bool version5 = lines[i] == kVersion5Header;
  if (!version5 && lines[i] != kVersion4Header) {
    skip(i, std::string("the file's first line is neither \"") + std::string(kVersion5Header) +
                "\" nor \"" + std::string(kVersion4Header) + "\", so it is no registry file");
    return std::nullopt;
  }

  RegistryKeys keys;
  // At most one of `current` and `unreadKey` is set; each line that starts with "[" clears both
  // first.
  std::optional<std::string> current;  // the key the value lines go to
  // The number of the line of the key that the value lines go to when that
  // key is not read (another root's, or a line that cannot be read); 0 for none.
  std::size_t unreadKey = 0;
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      current.reset();
      unreadKey = 0;
      if (line.back() != ']') {
        skip(i, "a key's line that does not end in \"]\"");
        unreadKey = i + 1;
        continue;
      }
      // The line starts with "[" and ends with "]", so it has at least two characters and the
      // subtraction cannot wrap.
      std::string_view inner = std::string_view(line).substr(1, line.size() - 2);
      const bool remove = !inner.empty() && inner.front() == '-';
      if (remove) inner.remove_prefix(1);
      const auto path = CurrentUserPath(inner);
      if (!path) {
        skip(i, "a key outside HKEY_CURRENT_USER, whose values are not read");
        unreadKey = i + 1;
        continue;
      }
      if (remove) {
        DeleteKey(keys, *path);
      } else {
        CreateKey(keys, *path);
        current = *path;
      }
      continue;
    }

    // Joining continuation lines below moves `i` on; problems with the data are reported at the
    // line where the value began.
    const std::size_t first = i;
    std::string name;
    std::size_t pos = 0;
    // "@" is the key's default value, kept under the empty name.
    if (line.front() == '@') {
      pos = 1;
    } else {
      auto quoted = ParseQuoted(line, pos);
      if (!quoted) {
        skip(i, line.front() == '"' ? "the value's name has no closing quote"
                                    : "neither a key in [ ] nor a value whose name is in quotes");
        continue;
      }
      name = std::move(*quoted);
    }
    std::string_view rest = std::string_view(line).substr(pos);
    rest = ivleaf::Trimmed(rest, ivleaf::IsBlank, ivleaf::Ends::Leading);
    if (rest.empty() || rest.front() != '=') {
      skip(i, "no \"=\" after the value's name");
      continue;
    }
    std::string data = Trim(rest.substr(1));
    // A hex list goes on over lines that end in "\".
    if (StartsWithNoCase(data, "hex")) {
      // "hex:de,\" followed by "ad" joins to "hex:de,ad". Moving `i` on keeps the outer loop from
      // reading the continuation as a line of its own. A "\" on the file's last line stays in the
      // data, and ParseHexBytes then refuses it.
      while (!data.empty() && data.back() == '\\' && i + 1 < lines.size()) {
        data.pop_back();
        data += lines[++i];
      }
    }
    std::string why;
    // Parsed before the key is checked, so that faulty data is reported with its own reason even
    // under a key that is not read.
    const auto parsed = ParseData(data, version5, &why);
    if (!parsed) {
      skip(first, why);
      continue;
    }
    if (unreadKey != 0) {
      skip(first,
           "a value of the key on line " + std::to_string(unreadKey) + ", which is not read");
      continue;
    }
    if (!current) {
      skip(first, "a value before any key's line");
      continue;
    }
    // Lines take effect in file order and names ignore case: a later value replaces an earlier one
    // of the same name, and "-" for a name that is not there changes nothing.
    RegistryKeyValues& values = keys[*current];
    if (parsed->deleted)
      values.erase(LowerCase(name));
    else
      values.insert_or_assign(LowerCase(name), parsed->value);
  }
  // A file with nothing but a header gives an empty map, not nullopt.
  return keys;
}

}  // namespace iv
