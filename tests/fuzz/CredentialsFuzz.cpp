// The credentials file on any content: as a private file of the user it reads
// as its text does (a NUL in a value refused with EReadError), and neither
// value runs over a line's end or holds a NUL.

#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/Errors.h"
#include "db/Credentials.h"

namespace iv {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::AsText(data, size);
  static const fuzzing::ScratchFile file("credentials", 0600);
  file.Write(text);
  const auto fromText =
      fuzzing::UnlessRefused<EReadError>([&] { return ParseStoredCredentials(text, file.Path()); });
  const auto fromFile =
      fuzzing::UnlessRefused<EReadError>([&] { return ReadStoredCredentials(file.Path()); });
  fuzzing::Check(fromText.has_value() == fromFile.has_value(), "the file reads as its text");
  if (!fromText) return 0;
  fuzzing::Check(
      fromText->userName == fromFile->userName && fromText->password == fromFile->password,
      "the file gives the text's values");
  for (const std::string* value : {&fromText->userName, &fromText->password})
    fuzzing::Check(value->find_first_of(std::string_view("\n\0", 2)) == std::string::npos,
                   "a value is one line without NUL", *value);
  return 0;
}

}  // namespace iv
