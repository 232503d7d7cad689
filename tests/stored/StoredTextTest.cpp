// The text form of stored descriptions.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/Errors.h"
#include "stored/StoredText.h"
#include "support/Printable.h"

namespace iv {

namespace {

using Type = StoredValue::Type;

// Scans in stored order and returns the first property whose name matches exactly. A missing name
// throws, so the test fails instead of comparing against some default value. The result refers
// into `o`, which must outlive it; the tests keep the parsed object in a local for that reason.
const StoredValue& Prop(const StoredObject& o, const std::string& name) {
  for (const StoredProperty& p : o.properties)
    if (p.name == name) return p.value;
  throw std::out_of_range(name);
}

TEST(StoredText, ReadsObjectsPropertiesAndValuesInOrder) {
  const StoredObject form = ParseStoredText(R"(object Form1: TForm1
  Left = 190
  Top = -4
  Tag = $1F
  Caption = 'Form1'
  Hint = 'It''s'#13#10'two' +
    ' lines'
  Font.Style = [fsBold, fsItalic]
  Empty = []
  OldCreateOrder = False
  object Button1: TButton
    OnClick = Button1Click
  end
  object SQLConnection1: TSQLConnection
    Params.Strings = (
      'DriverName=Oracle'
      'Database=DAZ0')
  end
  object SQLDataSet1: TSQLDataSet
    SQLConnection = SQLConnection1
    Params = <>
  end
end
)");
  EXPECT_EQ(form.name, "Form1");
  EXPECT_EQ(form.className, "TForm1");
  // Fatal, because the indexing below needs the entries to exist. A dotted name such as Font.Style
  // counts as one property, and those of the nested objects are not counted here: Left to
  // OldCreateOrder make 8.
  ASSERT_EQ(form.properties.size(), 8u);
  EXPECT_EQ(form.properties[0].name, "Left");
  EXPECT_EQ(form.properties[6].name, "Empty");
  EXPECT_EQ(Prop(form, "Left").type, Type::Integer);
  EXPECT_EQ(Prop(form, "Left").integer, 190);
  EXPECT_EQ(Prop(form, "Top").integer, -4);
  EXPECT_EQ(Prop(form, "Tag").integer, 31);
  EXPECT_EQ(Prop(form, "Caption").type, Type::String);
  EXPECT_EQ(Prop(form, "Caption").text, "Form1");
  // A doubled quote stands for one quote, #13#10 adds CR and LF with no separator, and the +
  // carries the string on to the next line without keeping the break or the indent.
  EXPECT_EQ(Prop(form, "Hint").text, "It's\r\ntwo lines");
  EXPECT_EQ(Prop(form, "Font.Style").type, Type::Set);
  EXPECT_EQ(Prop(form, "Font.Style").items, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_TRUE(Prop(form, "Empty").items.empty());
  // False is kept as a bare word, of the same type as the reference to SQLConnection1 below.
  EXPECT_EQ(Prop(form, "OldCreateOrder").type, Type::Identifier);
  EXPECT_EQ(Prop(form, "OldCreateOrder").text, "False");

  ASSERT_EQ(form.children.size(), 3u);
  EXPECT_EQ(form.children[0].name, "Button1");
  EXPECT_EQ(form.children[0].className, "TButton");
  EXPECT_EQ(Prop(form.children[0], "OnClick").text, "Button1Click");
  const StoredValue& params = Prop(form.children[1], "Params.Strings");
  EXPECT_EQ(params.type, Type::StringList);
  EXPECT_EQ(params.items, (std::vector<std::string>{"DriverName=Oracle", "Database=DAZ0"}));
  EXPECT_EQ(Prop(form.children[2], "SQLConnection").type, Type::Identifier);
  EXPECT_EQ(Prop(form.children[2], "Params").type, Type::Collection);
}

TEST(StoredText, CharacterCodesAboveAsciiBecomeUtf8) {
  const StoredObject o = ParseStoredText("object A: TA\n S = 'caf'#233#$20AC\nend");
  // Codes are Unicode code points, decimal or, after $, hexadecimal: 233 is U+00E9 and gives C3
  // A9, $20AC gives E2 82 AC.
  EXPECT_EQ(Prop(o, "S").text, "caf\xC3\xA9\xE2\x82\xAC");
}

TEST(StoredText, ReadsWholeNumbersUpToTheSigned64BitBounds) {
  const StoredObject o = ParseStoredText(
      "object A: TA\n Min = -9223372036854775808\n Max = 9223372036854775807\n"
      " Hex = $7FFFFFFFFFFFFFFF\nend");
  // The magnitude here is 2^63, one more than INT64_MAX, so reading the digits as a positive
  // signed number and negating afterwards would overflow.
  EXPECT_EQ(Prop(o, "Min").integer, INT64_MIN);
  EXPECT_EQ(Prop(o, "Max").integer, INT64_MAX);
  EXPECT_EQ(Prop(o, "Hex").integer, INT64_MAX);
}

struct BadText {
  const char* text;
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadText.
void PrintTo(const BadText& c, std::ostream* os) { *os << Printable(c.text); }

class StoredTextErrors : public ::testing::TestWithParam<BadText> {};

TEST_P(StoredTextErrors, NameTheLineAndWhatWasExpected) {
  try {
    ParseStoredText(GetParam().text);
    // Reached only when parsing succeeds. An exception of another type is not caught below and
    // fails the test too.
    FAIL() << "no error for " << GetParam().text;
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredTextErrors,
    ::testing::Values(
        BadText{"", "Error in stored description at line 1: 'object' expected"},
        BadText{"object A: TA\n  X 1\nend", "Error in stored description at line 2: '=' expected"},
        BadText{"object A: TA\n  X = 'open\nend",
                "Error in stored description at line 2: unterminated string"},
        BadText{"object A: TA\n  X = 12ab\nend",
                "Error in stored description at line 2: invalid number"},
        BadText{"object A: TA\n  X = 9223372036854775808\nend",
                "Error in stored description at line 2: number out of range"},
        BadText{"object A: TA\n  X = 92233720368547758080\nend",
                "Error in stored description at line 2: number out of range"},
        BadText{"object A: TA\n  X = $10000000000000000\nend",
                "Error in stored description at line 2: number out of range"},
        BadText{"object A: TA\n  X = <item>\nend",
                "Error in stored description at line 2: '>' expected (only empty collections are "
                "stored)"},
        BadText{"object A: TA\n  X = (1)\nend",
                "Error in stored description at line 2: string expected"},
        BadText{"object A: TA\n  X = 1\n",
                "Error in stored description at line 3: identifier expected"},
        BadText{"object A: TA\nend\nobject B: TB\nend",
                "Error in stored description at line 3: end of text expected"}));

}  // namespace

}  // namespace iv
