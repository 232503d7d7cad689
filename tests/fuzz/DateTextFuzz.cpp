// Date and time text on any regional formats and any field values (the
// formats come from the user's locale): it never fails, and a format without
// tokens, quotes or separators is copied as it stands.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "FuzzSupport.h"
#include "core/DateText.h"

namespace iv {

namespace {

bool HasNoTokens(const std::string& format) {
  for (char c : format) {
    const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (std::string_view("dmyhnsa/:\"'").find(l) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  int fields[6];
  for (int& f : fields) f = input.ConsumeIntegral<int>();
  FormatSettings fs;
  fs.dateSeparator = input.ConsumeRandomLengthString(4);
  fs.timeSeparator = input.ConsumeRandomLengthString(4);
  fs.timeAMString = input.ConsumeRandomLengthString(8);
  fs.timePMString = input.ConsumeRandomLengthString(8);
  fs.longTimeFormat = input.ConsumeRandomLengthString(64);
  fs.shortDateFormat = input.ConsumeRemainingBytesAsString();

  const std::string date = DateToText(fields[0], fields[1], fields[2], fs);
  if (HasNoTokens(fs.shortDateFormat))
    fuzzing::Check(date == fs.shortDateFormat, "a format without tokens is copied", date);
  const std::string time = TimeToText(fields[3], fields[4], fields[5], fs);
  if (HasNoTokens(fs.longTimeFormat))
    fuzzing::Check(time == fs.longTimeFormat, "a format without tokens is copied", time);
  const std::string stamp =
      TimeStampToText(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fs);
  fuzzing::Check(stamp.starts_with(date), "a time stamp starts with its date", stamp);
  return 0;
}

}  // namespace iv
