/*
 * Parses the text by recursive descent with one token of lookahead. Next() scans a token into
 * token_, and the reading methods choose their path by that token alone. Each of them expects its
 * first token to be current already and leaves the token after its own part current, which is what
 * lets ReadObject() call itself for nested objects and ReadValue() for the properties. The first
 * error ends the parse with an EReadError.
 */
#include "stored/StoredText.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Errors.h"
#include "core/Text.h"
#include "core/Utf8.h"

namespace iv {

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// The dot counts as part of a name, so "Font.Style" arrives as a single identifier.
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '.'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Needs a character that IsHexDigit() accepts. Setting bit 0x20 turns capitals into small letters:
// 'B' (0x42) becomes 'b' (0x62), giving 1 + 10 = 11.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

struct Token {
  enum class Kind { End, Ident, Integer, String, Symbol };
  Kind kind = Kind::End;
  std::string text;  // Ident, String; the character of a Symbol
  long long integer = 0;
  // Where the token starts; errors report this line, also those found while the token is still
  // being scanned.
  int line = 1;
};

class Parser {
 public:
  // Scans the first token at once, so a malformed start already raises from the constructor.
  explicit Parser(std::string_view text) : text_(text) { Next(); }

  // The three opening words are treated alike. "object Button1: TButton" gives a name and a class;
  // "object TButton" gives the class only and leaves the name empty.
  StoredObject ReadObject() {
    if (!IsKeyword("object") && !IsKeyword("inherited") && !IsKeyword("inline"))
      Fail("'object' expected");
    Next();
    StoredObject object;
    std::string first = TakeIdent();
    if (IsSymbol(':')) {
      Next();
      object.name = std::move(first);
      object.className = TakeIdent();
    } else {
      object.className = std::move(first);
    }
    // The opening words and "end" are tested before a property name is taken, so no property can
    // bear one of these names. If the text stops early, TakeIdent() fails and the loop ends.
    while (!IsKeyword("end")) {
      if (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline")) {
        object.children.push_back(ReadObject());
        continue;
      }
      StoredProperty property;
      property.name = TakeIdent();
      Expect('=');
      property.value = ReadValue();
      object.properties.push_back(std::move(property));
    }
    Next();
    return object;
  }

  void ExpectEnd() {
    if (token_.kind != Token::Kind::End) Fail("end of text expected");
  }

 private:
  // `what` is appended, not copied in place (see NamedMessage).
  [[noreturn]] void Fail(std::string_view what) const {
    std::string text = "Error in stored description at line " + std::to_string(token_.line) + ": ";
    text.append(what);
    throw EReadError(text);
  }

  bool IsKeyword(std::string_view word) const {
    return token_.kind == Token::Kind::Ident && SameText(token_.text, word);
  }
  bool IsSymbol(char c) const { return token_.kind == Token::Kind::Symbol && token_.text[0] == c; }

  void Expect(char c) {
    if (!IsSymbol(c)) Fail(std::string("'") + c + "' expected");
    Next();
  }

  std::string TakeIdent() {
    if (token_.kind != Token::Kind::Ident) Fail("identifier expected");
    // The text must be moved out before Next(), which replaces the token.
    std::string text = std::move(token_.text);
    Next();
    return text;
  }

  // The caller has checked that the current token is a string. Parts joined by "+" may lie on
  // different lines, as blanks between tokens do not count.
  std::string TakeString() {
    std::string text = std::move(token_.text);
    Next();
    while (IsSymbol('+')) {
      Next();
      if (token_.kind != Token::Kind::String) Fail("string expected");
      text += token_.text;
      Next();
    }
    return text;
  }

  StoredValue ReadValue() {
    StoredValue v;
    switch (token_.kind) {
      case Token::Kind::Integer:
        v.type = StoredValue::Type::Integer;
        v.integer = token_.integer;
        Next();
        return v;
      case Token::Kind::String:
        v.type = StoredValue::Type::String;
        v.text = TakeString();
        return v;
      case Token::Kind::Ident:
        v.type = StoredValue::Type::Identifier;
        v.text = TakeIdent();
        return v;
      case Token::Kind::Symbol:
        break;
      case Token::Kind::End:
        Fail("value expected");
    }
    if (IsSymbol('[')) {
      Next();
      v.type = StoredValue::Type::Set;
      if (!IsSymbol(']')) {
        v.items.push_back(TakeIdent());
        // A comma must be followed by a name, so "[a,]" is refused.
        while (IsSymbol(',')) {
          Next();
          v.items.push_back(TakeIdent());
        }
      }
      Expect(']');
      return v;
    }
    if (IsSymbol('(')) {
      Next();
      v.type = StoredValue::Type::StringList;
      // Items have no separator but blanks: ( 'a' + 'b' 'c' ) gives the two items "ab" and "c". At
      // the end of the text the string check fails, so the loop cannot run on.
      while (!IsSymbol(')')) {
        if (token_.kind != Token::Kind::String) Fail("string expected");
        v.items.push_back(TakeString());
      }
      Next();
      return v;
    }
    if (IsSymbol('<')) {
      Next();
      v.type = StoredValue::Type::Collection;
      if (!IsSymbol('>')) Fail("'>' expected (only empty collections are stored)");
      Next();
      return v;
    }
    Fail("value expected");
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) {
      // Only the line feed counts, so a CR LF pair is one line.
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  // Past the end it gives NUL, which no digit or identifier test accepts, so scanning loops stop
  // there without a bounds check of their own.
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  void Next() {
    SkipBlanks();
    // Starts from an empty token of kind End: ReadString() appends to the text, and at the end of
    // the input the token stays as it is here.
    token_ = Token{};
    token_.line = line_;
    if (pos_ >= text_.size()) return;
    char c = text_[pos_];
    if (IsIdentStart(c)) {
      std::size_t start = pos_;
      while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
      token_.kind = Token::Kind::Ident;
      token_.text = std::string(text_.substr(start, pos_ - start));
    } else if (IsDigit(c) || c == '$' ||
               ((c == '-' || c == '+') && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
      // A sign directly before a digit or "$" belongs to the number; any other "+" becomes the
      // symbol that joins strings.
      ReadInteger();
    } else if (c == '\'' || c == '#') {
      ReadString();
    } else {
      token_.kind = Token::Kind::Symbol;
      token_.text = std::string(1, c);
      ++pos_;
    }
  }

  void ReadInteger() {
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') {
      negative = Peek() == '-';
      ++pos_;
    }
    const bool hex = Peek() == '$';
    if (hex) ++pos_;
    const unsigned base = hex ? 16 : 10;
    // The magnitude of the most negative value; checked before each digit is
    // taken, so that the accumulation never wraps.
    const unsigned long long limit = 1ULL << 63;
    unsigned long long value = 0;
    bool any = false;
    for (; hex ? IsHexDigit(Peek()) : IsDigit(Peek()); ++pos_, any = true) {
      const auto digit = static_cast<unsigned>(HexValue(Peek()));
      // With 922337203685477580 read so far, a next digit 8 passes, as (2^63 - 8) / 10 is that
      // same value; a 9 gives one less and fails.
      if (value > (limit - digit) / base) Fail("number out of range");
      value = value * base + digit;
    }
    // Refuses a number without digits, such as "$", and one that runs into a name or a dot, such
    // as "12ab" or "1.5".
    if (!any || IsIdentChar(Peek())) Fail("invalid number");
    // 2^63 itself fits only with a minus sign.
    if (!negative && value == limit) Fail("number out of range");
    token_.kind = Token::Kind::Integer;
    // Negated while unsigned, because 2^63 has no positive long long to negate.
    token_.integer = negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
  }

  // Adjacent 'quoted' parts and #nn codes make one string.
  void ReadString() {
    token_.kind = Token::Kind::String;
    for (;;) {
      if (Peek() == '\'') {
        ++pos_;
        for (;;) {
          // A quoted part must close on its own line; longer texts are joined with "+".
          if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
            Fail("unterminated string");
          if (text_[pos_] == '\'') {
            // A doubled quote stands for one and the part goes on: 'It''s' gives It's.
            if (Peek(1) == '\'') {
              token_.text += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          token_.text += text_[pos_++];
        }
      } else if (Peek() == '#') {
        ++pos_;
        std::uint32_t code = 0;
        bool any = false;
        bool hex = Peek() == '$';
        if (hex) ++pos_;
        for (; hex ? IsHexDigit(Peek()) : IsDigit(Peek()); ++pos_, any = true) {
          code = code * (hex ? 16 : 10) +
                 static_cast<std::uint32_t>(hex ? HexValue(Peek()) : Peek() - '0');
          // Tested after each digit, so the code cannot grow far enough to wrap 32 bits, however
          // many digits follow.
          if (code > 0x10FFFF) Fail("invalid character code");
        }
        if (!any) Fail("invalid character code");
        AppendUtf8(token_.text, static_cast<char32_t>(code));
      } else {
        // Anything else ends the string, even a blank: 'a'#10'b' is one token, 'a' 'b' are two.
        return;
      }
    }
  }

  // Not a copy: the text must outlive the parser. The resulting objects hold strings of their own.
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  Token token_;
};

}  // namespace

StoredObject ParseStoredText(std::string_view text) {
  Parser parser(text);
  StoredObject object = parser.ReadObject();
  // Without this, text after the outermost "end" would be silently ignored.
  parser.ExpectEnd();
  return object;
}

}  // namespace iv
