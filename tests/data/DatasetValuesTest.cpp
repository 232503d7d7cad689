// Field objects: the class made for each column kind, and the text of the
// values of each kind as the data set shows them.

#include <gtest/gtest.h>

#include <string>

#include "DatasetFixture.h"
#include "core/FormatSettings.h"

namespace iv {

namespace {

using dbx::ColumnKind;
using std::string_literals::operator""s;

// One cell of one column and the text it must show. The separator comes last with a default, so
// that only the comma cases need to give it.
struct ValueCase {
  const char* name;
  TestDriverColumn column;
  // No value means NULL. It differs from an empty string, which shows the same empty text but is
  // not null.
  std::optional<std::string> cell;
  std::string text;
  std::string decimalSeparator = ".";
};

class FieldValueTest : public DataSetFixture, public ::testing::WithParamInterface<ValueCase> {
 protected:
  // The format settings outlive a single test, so the defaults are put back even after a failed
  // one; otherwise a comma case would change the numbers of later tests.
  void TearDown() override { SetCurrentFormatSettings(FormatSettings{}); }
};

// The settings are put in place before the value is read, as the separator is applied when the
// text is made.
TEST_P(FieldValueTest, ShowsTheValueByTheRuleOfItsKind) {
  const ValueCase& c = GetParam();
  FormatSettings settings;
  settings.decimalSeparator = c.decimalSeparator;
  SetCurrentFormatSettings(settings);
  Result({c.column}, {{c.cell}});
  dataSet->Open();
  TField& field = dataSet->FieldByName(c.column.name);
  EXPECT_EQ(field.AsString(), c.text);
  // Asked after the text was read on purpose: reading the value must not change the answer to
  // whether it is null.
  EXPECT_EQ(field.IsNull(), !c.cell.has_value());
}

// Builds a column with the fixed name V. For string and byte columns the precision slot carries
// the length, as the 20 of the String cases.
TestDriverColumn Col(ColumnKind kind, int precision = 0, int scale = 0) {
  return {"V", kind, precision, scale};
}

// Exact numbers are cut to their scale, not rounded: 1.23456 at scale 4 shows 1.2345. Trailing
// zeros go (12.50 shows 12.5), except where precision equals scale, as 5 and 5, which shows
// 0.50000. Strings end at a NUL, bytes and blobs do not; the s suffix keeps that NUL in the
// literal. A time stamp at midnight shows the date alone, and one second later the time appears
// without its fraction.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldValueTest,
    ::testing::Values(
        ValueCase{"String", Col(ColumnKind::String, 20), "abc", "abc"},
        ValueCase{"StringUpToNul", Col(ColumnKind::String, 20), "ab\0cd"s, "ab"},
        ValueCase{"FixedStringNotTrimmed", Col(ColumnKind::FixedString, 6), " ab   ", " ab   "},
        ValueCase{"EmptyString", Col(ColumnKind::String, 20), "", ""},
        ValueCase{"Int16", Col(ColumnKind::Int16), "-12", "-12"},
        ValueCase{"UInt16", Col(ColumnKind::UInt16), "65535", "65535"},
        ValueCase{"Int32", Col(ColumnKind::Int32), "-2147483648", "-2147483648"},
        ValueCase{"UInt32", Col(ColumnKind::UInt32), "4294967295", "4294967295"},
        ValueCase{"AutoInc", Col(ColumnKind::AutoInc), "7", "7"},
        ValueCase{"Int64", Col(ColumnKind::Int64), "-9223372036854775808", "-9223372036854775808"},
        ValueCase{"Float", Col(ColumnKind::Float), "234.5", "234.5"},
        ValueCase{"FloatSmall", Col(ColumnKind::Float), "0.00001", "1E-5"},
        ValueCase{"FloatLarge", Col(ColumnKind::Float), "1e20", "1E20"},
        ValueCase{"FloatComma", Col(ColumnKind::Float), "234.5", "234,5", ","},
        ValueCase{"Currency", Col(ColumnKind::Currency), "12.5", "12.5"},
        ValueCase{"BcdTrailingZero", Col(ColumnKind::Bcd, 10, 2), "12.50", "12.5"},
        ValueCase{"BcdWhole", Col(ColumnKind::Bcd, 10, 2), "100.00", "100"},
        ValueCase{"BcdNegative", Col(ColumnKind::Bcd, 10, 2), "-0.25", "-0.25"},
        ValueCase{"BcdZero", Col(ColumnKind::Bcd, 10, 2), "0", "0"},
        ValueCase{"BcdComma", Col(ColumnKind::Bcd, 10, 2), "12.50", "12,5", ","},
        ValueCase{"BcdCutToScale", Col(ColumnKind::Bcd, 14, 4), "1.23456", "1.2345"},
        ValueCase{"FmtBcdByScale", Col(ColumnKind::Bcd, 14, 8), "2.123456789", "2.12345678"},
        ValueCase{"FmtBcdByPrecision", Col(ColumnKind::Bcd, 20, 2), "12.50", "12.5"},
        ValueCase{"FmtBcdAllFraction", Col(ColumnKind::FmtBcd, 5, 5), "0.5", "0.50000"},
        ValueCase{"FmtBcdComma", Col(ColumnKind::FmtBcd, 10, 2), "-3.10", "-3,1", ","},
        ValueCase{"FmtBcdOracleNumber", Col(ColumnKind::Bcd, 38, 0), "12", "12"},
        ValueCase{"Date", Col(ColumnKind::Date), "2024-03-05", "3/5/2024"},
        ValueCase{"Time", Col(ColumnKind::Time), "13:04:05", "1:04:05 PM"},
        ValueCase{"TimeStampMidnight", Col(ColumnKind::TimeStamp), "2024-03-05 00:00:00",
                  "3/5/2024"},
        ValueCase{"TimeStampOneSecondLater", Col(ColumnKind::TimeStamp), "2024-03-05 00:00:01.500",
                  "3/5/2024 12:00:01 AM"},
        ValueCase{"BooleanTrue", Col(ColumnKind::Boolean), "1", "True"},
        ValueCase{"BooleanFalse", Col(ColumnKind::Boolean), "0", "False"},
        ValueCase{"BytesWithNul", Col(ColumnKind::Bytes, 3), "a\0b"s, "a\0b"s},
        ValueCase{"VarBytes", Col(ColumnKind::VarBytes, 10), "\x01\xff"s, "\x01\xff"s},
        ValueCase{"Memo", Col(ColumnKind::Memo), "line 1\nline 2", "line 1\nline 2"},
        ValueCase{"BlobByteForByte", Col(ColumnKind::Blob), "\0\x01\x80\xff"s, "\0\x01\x80\xff"s},
        ValueCase{"NullString", Col(ColumnKind::String, 20), std::nullopt, ""},
        ValueCase{"NullInt32", Col(ColumnKind::Int32), std::nullopt, ""},
        ValueCase{"NullInt64", Col(ColumnKind::Int64), std::nullopt, ""},
        ValueCase{"NullFloat", Col(ColumnKind::Float), std::nullopt, ""},
        ValueCase{"NullBcd", Col(ColumnKind::Bcd, 10, 2), std::nullopt, ""},
        ValueCase{"NullFmtBcd", Col(ColumnKind::FmtBcd, 20, 2), std::nullopt, ""},
        ValueCase{"NullDate", Col(ColumnKind::Date), std::nullopt, ""},
        ValueCase{"NullTime", Col(ColumnKind::Time), std::nullopt, ""},
        ValueCase{"NullTimeStamp", Col(ColumnKind::TimeStamp), std::nullopt, ""},
        ValueCase{"NullBoolean", Col(ColumnKind::Boolean), std::nullopt, ""},
        ValueCase{"NullBytes", Col(ColumnKind::Bytes, 3), std::nullopt, ""},
        ValueCase{"NullMemo", Col(ColumnKind::Memo), std::nullopt, ""},
        ValueCase{"NullBlob", Col(ColumnKind::Blob), std::nullopt, ""}),
    kCaseName);

struct KindCase {
  const char* name;
  TestDriverColumn column;
  TFieldType type;
};

class FieldClassTest : public DataSetFixture, public ::testing::WithParamInterface<KindCase> {};

// No row is scripted, since the field class follows from the column description before a value is
// read.
TEST_P(FieldClassTest, FollowsTheColumnKindAsReported) {
  Result({GetParam().column}, {});
  dataSet->Open();
  EXPECT_EQ(dataSet->Fields(0).DataType(), GetParam().type);
}

// A Bcd column stays ftBCD up to precision 14 and scale 4. One step past either bound, 15,4 or
// 14,5, makes it ftFMTBcd, while a FmtBcd column is ftFMTBcd even at 10,2. UInt32 shares ftInteger
// with Int32, although the value tests expect 4294967295 to show unsigned.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldClassTest,
    ::testing::Values(KindCase{"FixedString", Col(ColumnKind::FixedString, 4),
                               TFieldType::ftFixedChar},
                      KindCase{"String", Col(ColumnKind::String, 4), TFieldType::ftString},
                      KindCase{"Int16", Col(ColumnKind::Int16), TFieldType::ftSmallint},
                      KindCase{"UInt16", Col(ColumnKind::UInt16), TFieldType::ftWord},
                      KindCase{"Int32", Col(ColumnKind::Int32), TFieldType::ftInteger},
                      KindCase{"UInt32", Col(ColumnKind::UInt32), TFieldType::ftInteger},
                      KindCase{"AutoInc", Col(ColumnKind::AutoInc), TFieldType::ftAutoInc},
                      KindCase{"Int64", Col(ColumnKind::Int64), TFieldType::ftLargeint},
                      KindCase{"Float", Col(ColumnKind::Float), TFieldType::ftFloat},
                      KindCase{"Currency", Col(ColumnKind::Currency), TFieldType::ftCurrency},
                      KindCase{"Bcd_14_4", Col(ColumnKind::Bcd, 14, 4), TFieldType::ftBCD},
                      KindCase{"Bcd_15_4", Col(ColumnKind::Bcd, 15, 4), TFieldType::ftFMTBcd},
                      KindCase{"Bcd_14_5", Col(ColumnKind::Bcd, 14, 5), TFieldType::ftFMTBcd},
                      KindCase{"FmtBcd_10_2", Col(ColumnKind::FmtBcd, 10, 2), TFieldType::ftFMTBcd},
                      KindCase{"Date", Col(ColumnKind::Date), TFieldType::ftDate},
                      KindCase{"Time", Col(ColumnKind::Time), TFieldType::ftTime},
                      KindCase{"TimeStamp", Col(ColumnKind::TimeStamp), TFieldType::ftTimeStamp},
                      KindCase{"Boolean", Col(ColumnKind::Boolean), TFieldType::ftBoolean},
                      KindCase{"Bytes", Col(ColumnKind::Bytes, 4), TFieldType::ftBytes},
                      KindCase{"VarBytes", Col(ColumnKind::VarBytes, 4), TFieldType::ftVarBytes},
                      KindCase{"Memo", Col(ColumnKind::Memo), TFieldType::ftMemo},
                      KindCase{"Blob", Col(ColumnKind::Blob), TFieldType::ftBlob}),
    kCaseName);

using LargeValueTest = DataSetFixture;

TEST_F(LargeValueTest, FmtBcdFieldTakesItsSizeFromTheColumn) {
  // Precision 38 and scale 0 as a number column is often reported: the field
  // gets precision 32 and scale 8.
  Result({{"N", ColumnKind::Bcd, 38, 0}}, {});
  // The column promises no decimals at all, so the widened scale is what lets such a column show
  // fractions.
  dataSet->Open();
  auto* field = dynamic_cast<TFMTBCDField*>(&dataSet->Fields(0));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Precision(), 32);
  EXPECT_EQ(field->Size(), 8);
}

// Both ways of the driver must give the same bytes; the number of getValue calls tells which way
// was taken.
TEST_F(LargeValueTest, BlobIsReadWholeFromTheDriversBytesOrWithItsSizeThenItsBytes) {
  // 3145745 bytes: the odd 17 at the end would be lost by a read that handled whole blocks only.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  // As 7 is odd, any 256 bytes in a row take each byte value once, NUL included, so text handling
  // or a shifted block would spoil the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 256);
  // A driver that lends its bytes is read once; any other gives the size, then the bytes.
  for (const auto& [lends, reads] : {std::pair{true, 1}, std::pair{false, 2}}) {
    Result({{"BIG", ColumnKind::Blob}, {"NOTHING", ColumnKind::Blob}}, {{big, std::nullopt}});
    Driver().lendsBytes = lends;
    dataSet->Open();
    // Drops the calls of Open, so that the count below covers the reading of the value.
    Calls().clear();
    EXPECT_EQ(dataSet->FieldByName("BIG").AsString(), big) << lends;
    EXPECT_EQ(Count("getValue BIG"), reads) << lends;
    // A NULL blob has to be recognised in both modes, also where the driver would first be asked
    // for a size.
    EXPECT_TRUE(dataSet->FieldByName("NOTHING").IsNull()) << lends;
    dataSet->Close();
  }
}

// A whole value is the driver's own bytes, never a copy of them: the text
// points where the driver lent it, the same text as a copy would hold (a
// string up to its NUL).
TEST_F(LargeValueTest, WholeValuesAreLentTheDriversBytesWithoutACopy) {
  // The length is given because the constructor from a plain literal would stop at the NUL and
  // hold just "ab".
  const std::string withNul("ab\0cd", 5);
  struct Case {
    const char* name;
    ColumnKind kind;
    std::string text;
  };
  // The two string kinds end at the NUL and give two characters; the byte, memo and blob kinds
  // keep all five.
  const Case cases[] = {{"S", ColumnKind::String, "ab"},      {"F", ColumnKind::FixedString, "ab"},
                        {"V", ColumnKind::VarBytes, withNul}, {"Y", ColumnKind::Bytes, withNul},
                        {"M", ColumnKind::Memo, withNul},     {"B", ColumnKind::Blob, withNul}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result({{c.name, c.kind, 9}}, {{withNul}});
    Driver().lendsBytes = true;
    dataSet->Open();
    // Cleared after Open, so the pointer checked below must come from this very read.
    Driver().lastLent = nullptr;
    // The view points into memory lent by the driver, so it is compared before the data set is
    // closed.
    const std::string_view text = dataSet->FieldByName(c.name).AsStringView();
    EXPECT_EQ(text, c.text);
    ASSERT_NE(Driver().lastLent, nullptr);
    // Equal text would hold for a copy as well; only the equal address shows that none was made.
    EXPECT_EQ(text.data(), Driver().lastLent);
    dataSet->Close();
  }
}

// Reading a value hands its text over to the caller, so a second read must fetch it again and not
// find an emptied buffer.
TEST_F(LargeValueTest, WholeValuesAreHandedOverAndReadAgainWhenAskedOnceMore) {
  Result({{"B", ColumnKind::Blob}, {"S", ColumnKind::String, 9}, {"V", ColumnKind::VarBytes, 4}},
         {{"blob", "text", "ab"}});
  dataSet->Open();
  for (const char* name : {"B", "S", "V"}) {
    TField& field = dataSet->FieldByName(name);
    const std::string first = field.AsString();
    EXPECT_FALSE(first.empty()) << name;
    // Asked between the two reads, where a value already handed over could be mistaken for NULL.
    EXPECT_FALSE(field.IsNull()) << name;
    EXPECT_EQ(field.AsString(), first) << name;
  }
}

// With a limit of 0 blob and memo fields show empty text and the driver is never asked for them;
// the ordinary string column is read as usual.
TEST_F(LargeValueTest, MaxBlobSizeZeroLeavesLargeObjectsUnread) {
  dataSet->SetMaxBlobSize(0);
  Result({{"B", ColumnKind::Blob}, {"M", ColumnKind::Memo}, {"S", ColumnKind::String, 9}},
         {{"blob", "memo", "text"}});
  dataSet->Open();
  EXPECT_EQ(dataSet->FieldByName("B").AsString(), "");
  EXPECT_EQ(dataSet->FieldByName("M").AsString(), "");
  EXPECT_EQ(dataSet->FieldByName("S").AsString(), "text");
  // Counting by prefix catches a request for the size as well as one for the bytes.
  EXPECT_EQ(CountPrefix("getValue B"), 0);
  EXPECT_EQ(CountPrefix("getValue M"), 0);
}

// Precision 5 with scale 2 leaves three integer digits. 1234567.5 has seven and 123456.78 has six,
// so both raise an error instead of losing leading digits.
TEST_F(LargeValueTest, ExactNumberWithTooManyIntegerDigitsOverflowsInBothKinds) {
  Result({{"F", ColumnKind::FmtBcd, 5, 2}, {"B", ColumnKind::Bcd, 5, 2}},
         {{"1234567.5", "123456.78"}});
  dataSet->Open();
  // Makes sure that B really has the other field class; if both columns gave ftFMTBcd, the loop
  // would test one class twice.
  ASSERT_EQ(dataSet->FieldByName("B").DataType(), TFieldType::ftBCD);
  for (const char* name : {"F", "B"}) {
    EXPECT_EQ(ErrorOf([&] { dataSet->FieldByName(name).AsString(); }), "BCD overflow") << name;
  }
}

// An empty result still opens and has its fields. It stands at the end from the start, and its
// fields answer as null without a getValue call, since there is no row to read from.
TEST_F(LargeValueTest, EmptyResultReadsAsNoValue) {
  Result({{"ISSUE_DATA", ColumnKind::String, 20}}, {});
  dataSet->Open();
  EXPECT_TRUE(dataSet->Active());
  EXPECT_TRUE(dataSet->Eof());
  EXPECT_TRUE(dataSet->FieldByName("ISSUE_DATA").IsNull());
  EXPECT_EQ(dataSet->FieldByName("ISSUE_DATA").AsString(), "");
  EXPECT_EQ(CountPrefix("getValue"), 0);
}

}  // namespace

}  // namespace iv
