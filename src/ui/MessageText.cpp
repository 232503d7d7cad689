/*
 * Turns raw text into runs in one pass, carrying two things from character to character: the
 * column, for tabs, and whether an "&" waits to underline what follows.
 */
#include "ui/MessageText.h"

#include "core/Text.h"
#include "core/Utf8.h"

namespace iv {

namespace {

constexpr int kTabStop = 8;

// Extends the last run while the underline is the same, so the runs joined together equal `plain`.
void Append(MessageText& out, std::string_view shown, bool underline) {
  out.plain.append(shown);
  if (out.runs.empty() || out.runs.back().underline != underline)
    out.runs.push_back({std::string(shown), underline});
  else
    out.runs.back().text.append(shown);
}

}  // namespace

MessageText FormatMessageText(std::string_view input, std::size_t maxBytes) {
  const std::string_view whole = UpToNul(input);
  const std::string_view text = Utf8Prefix(whole, maxBytes);
  MessageText out;
  out.shownBytes = text.size();
  out.totalBytes = whole.size();
  int column = 0;
  bool underline = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t n = Utf8CharLength(text, pos);
    std::string_view ch = text.substr(pos, n);
    pos += n;
    if (ch == "&") {
      if (pos < text.size() && text[pos] == '&') {
        ++pos;  // "&&": one "&" shown, plainly
      } else {
        // Only remembered here, so an "&" at the end of the text shows nothing.
        underline = true;
        continue;
      }
    }
    if (ch == "\r" || ch == "\n") {
      if (ch == "\r" && pos < text.size() && text[pos] == '\n') ++pos;
      // A line break is never underlined and uses up a waiting "&".
      Append(out, "\n", false);
      column = 0;
      underline = false;
      continue;
    }
    if (ch == "\t") {
      // Always 1 to 8: column 3 gives 5 spaces, column 8 gives 8.
      const int spaces = kTabStop - column % kTabStop;
      Append(out, std::string(static_cast<std::size_t>(spaces), ' '), underline);
      column += spaces;
    } else {
      Append(out, ch, underline);
      ++column;
    }
    underline = false;
  }
  return out;
}

}  // namespace iv
