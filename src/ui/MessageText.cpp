#include "ui/MessageText.h"

#include "core/Text.h"
#include "core/Utf8.h"

namespace {

constexpr int kTabStop = 8;

void AppendEscaped(std::string& html, std::string_view ch) {
  if (ch == "<")
    html += "&lt;";
  else if (ch == ">")
    html += "&gt;";
  else if (ch == "&")
    html += "&amp;";
  else if (ch == "\"")
    html += "&quot;";
  else
    html.append(ch);
}

}  // namespace

MessageText FormatMessageText(std::string_view input) {
  const std::string_view text = UpToNul(input);
  MessageText out;
  std::string body;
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
        underline = true;
        continue;
      }
    }
    if (ch == "\r" || ch == "\n") {
      if (ch == "\r" && pos < text.size() && text[pos] == '\n') ++pos;
      body += "<br/>";
      out.plain += '\n';
      column = 0;
      underline = false;
      continue;
    }
    std::string shown;
    if (ch == "\t") {
      const int spaces = kTabStop - column % kTabStop;
      shown.assign(static_cast<std::size_t>(spaces), ' ');
      column += spaces;
    } else {
      shown = std::string(ch);
      ++column;
    }
    out.plain += shown;
    if (underline) body += "<u>";
    AppendEscaped(body, shown);
    if (underline) body += "</u>";
    underline = false;
  }
  out.html = "<div style=\"white-space:pre-wrap\">" + body + "</div>";
  return out;
}
