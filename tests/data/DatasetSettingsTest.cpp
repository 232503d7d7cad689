// Settings of the data sets: the command text rules, field names and their
// lookup, MaxBlobSize from the connection, and the stored properties read
// through the class information.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DatasetFixture.h"
#include "core/ClassInfo.h"

namespace iv {

namespace {

using dbx::ColumnKind;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The component name in front is part of the expected message, so this text holds only for the
// data set that carries the name SQLDataSet1.
const std::string kOpenError = "SQLDataSet1: Cannot perform this operation on an open dataset";

using CommandTextTest = DataSetFixture;

// Only the leading blanks go: the four characters before select are dropped, while the two inner
// spaces and the closing " \n" reach the driver's prepare call as they were given.
TEST_F(CommandTextTest, LeadingBlanksAreRemovedAndTheTextIsSentUnchanged) {
  dataSet->SetCommandText(" \t\n select  1 \n");
  EXPECT_EQ(dataSet->CommandText(), "select  1 \n");
  Result({{"X", ColumnKind::Int32}}, {{"1"}});
  dataSet->Open();
  EXPECT_TRUE(Called("prepare select  1 \n"));
}

// The comparison is made on the trimmed text. Two blanks in front of the current statement
// therefore count as no change and pass on an open data set, while "select 2" is refused and
// leaves text, open state and driver untouched.
TEST_F(CommandTextTest, ADifferentTextOnAnOpenDataSetIsRefused) {
  Result({{"X", ColumnKind::Int32}}, {{"1"}});
  dataSet->Open();
  // Forgets the calls made by Open, so the empty log at the end speaks for the two SetCommandText
  // calls alone.
  Calls().clear();
  dataSet->SetCommandText(std::string("  ") + kStatement);  // equal once trimmed
  EXPECT_EQ(ErrorOf([&] { dataSet->SetCommandText("select 2"); }), kOpenError);
  EXPECT_EQ(dataSet->CommandText(), kStatement);
  EXPECT_TRUE(dataSet->Active());
  EXPECT_THAT(Calls(), IsEmpty());
}

// A prepared statement outlives Close here, and what drops it is a real change of the text.
// Setting the same text first shows that the mere call is harmless; then "select 2" releases the
// command at once and the next Open prepares afresh.
TEST_F(CommandTextTest, ADifferentTextOnAClosedDataSetDropsTheKeptStatement) {
  Result({{"X", ColumnKind::Int32}}, {{"1"}});
  dataSet->Open();
  dataSet->Close();  // two data sets attached: the statement stays prepared
  ASSERT_TRUE(dataSet->Prepared());
  Calls().clear();
  dataSet->SetCommandText(kStatement);
  EXPECT_TRUE(dataSet->Prepared());
  dataSet->SetCommandText("select 2");
  EXPECT_FALSE(dataSet->Prepared());
  // The list is compared whole: the release is the one driver call caused by both settings, and
  // nothing is prepared until Open.
  EXPECT_THAT(Calls(), ElementsAreArray({"command.release"}));
  dataSet->Open();
  EXPECT_TRUE(Called("prepare select 2"));
}

// The command type is checked before the driver is reached, on both ways to run a command; the
// empty log proves that not even a connect was tried.
TEST_F(CommandTextTest, OnlyQueriesRun) {
  dataSet->SetCommandType(TSQLCommandType::ctTable);
  EXPECT_EQ(ErrorOf([&] { dataSet->Open(); }), "SQLDataSet1: Command type not supported");
  EXPECT_EQ(ErrorOf([&] { dataSet->ExecSQL(); }), "SQLDataSet1: Command type not supported");
  EXPECT_THAT(Calls(), IsEmpty());
}

// Each line gets a newline after it, the last one too, so two lines give a text with two newlines.
TEST_F(CommandTextTest, QueryTakesItsTextFromItsLines) {
  query->SetSQL({"select *", "from t"});
  EXPECT_EQ(query->CommandText(), "select *\nfrom t\n");
  EXPECT_EQ(query->SQL().Count(), 2u);
}

// The two lists match by position: fields[i] is the name expected for the field of columns[i].
struct NamesCase {
  const char* name;
  std::vector<std::string> columns;
  std::vector<std::string> fields;
};

class FieldNamesTest : public DataSetFixture, public ::testing::WithParamInterface<NamesCase> {};

// The result has columns but no rows, so the names must come from the column descriptions alone.
TEST_P(FieldNamesTest, FollowTheColumnsAndATakenNameGetsANumber) {
  std::vector<TestDriverColumn> columns;
  for (const std::string& name : GetParam().columns) columns.push_back({name, ColumnKind::Int32});
  Result(columns, {});
  dataSet->Open();
  std::vector<std::string> names;
  for (int i = 0; i < dataSet->FieldCount(); ++i) {
    // FieldNo counts from 1 while the index of Fields counts from 0.
    EXPECT_EQ(dataSet->Fields(i).FieldNo(), i + 1);
    names.push_back(dataSet->Fields(i).FieldName());
  }
  EXPECT_EQ(names, GetParam().fields);
}

// A taken name gets the first free number, and names are compared without letter case. For A, a, A
// the second clashes with the first and becomes a_1, keeping its own case; the third finds A and
// a_1 taken and becomes A_2. In NumberTaken a real column already owns A_1, so the third column
// moves on to A_2. An empty name is allowed once; the next empty one becomes _1.
INSTANTIATE_TEST_SUITE_P(
    Columns, FieldNamesTest,
    ::testing::Values(NamesCase{"Distinct", {"ID", "ISSUE_DATA"}, {"ID", "ISSUE_DATA"}},
                      NamesCase{"Repeated", {"A", "A", "A"}, {"A", "A_1", "A_2"}},
                      NamesCase{"AnyLetterCase", {"A", "a", "A"}, {"A", "a_1", "A_2"}},
                      NamesCase{"NumberTaken", {"A", "A_1", "A"}, {"A", "A_1", "A_2"}},
                      NamesCase{"Empty", {"", ""}, {"", "_1"}}),
    kCaseName);

class FieldLookupTest : public DataSetFixture {
 protected:
  // Scripts the result before the test body runs. The second and third column differ in letter
  // case alone, so a lookup by that name could mean either; a test that calls Result again
  // replaces this one.
  FieldLookupTest() {
    Result({{"ID", ColumnKind::Int32},
            {"issue_data", ColumnKind::String, 9},
            {"ISSUE_DATA", ColumnKind::String, 9}},
           {{"1", "lower", "upper"}});
  }
};

// Even the exact spelling ISSUE_DATA finds column 2, issue_data, because it comes first and case
// is ignored. Column 3 is reachable only by its numbered name, ISSUE_DATA_1.
TEST_F(FieldLookupTest, NamesCompareWithoutLetterCaseAndTheFirstInColumnOrderCounts) {
  dataSet->Open();
  for (const char* name : {"ISSUE_DATA", "issue_data", "Issue_Data"}) {
    EXPECT_EQ(dataSet->FieldByName(name).FieldNo(), 2) << name;
    EXPECT_EQ(dataSet->FieldByName(name).AsString(), "lower") << name;
  }
  EXPECT_EQ(dataSet->FieldByName("issue_data_1").AsString(), "upper");
  // FindField answers a missing name with null, where FieldByName raises an error.
  EXPECT_EQ(dataSet->FindField("NOPE"), nullptr);
}

// The name asked for exists in the fixture's result but not in the one set here, so a field left
// over from the earlier script would be noticed.
TEST_F(FieldLookupTest, AMissingFieldIsNamedBehindTheDataSet) {
  Result({{"OTHER", ColumnKind::Int32}}, {{"1"}});
  dataSet->Open();
  EXPECT_EQ(ErrorOf([&] { dataSet->FieldByName("ISSUE_DATA"); }),
            "SQLDataSet1: Field 'ISSUE_DATA' not found");
}

// Fields exist only between Open and Close; before that a lookup fails with the same message as
// for an unknown name.
TEST_F(FieldLookupTest, ClosedDataSetHasNoFields) {
  EXPECT_EQ(dataSet->FieldCount(), 0);
  EXPECT_EQ(ErrorOf([&] { dataSet->FieldByName("ID"); }), "SQLDataSet1: Field 'ID' not found");
  dataSet->Open();
  EXPECT_EQ(dataSet->FieldCount(), 3);
  dataSet->Close();
  EXPECT_EQ(dataSet->FieldCount(), 0);
}

struct BlobSizeCase {
  const char* name;
  std::vector<std::string> params;
  int maxBlobSize;
};

class MaxBlobSizeTest : public DataSetFixture,
                        public ::testing::WithParamInterface<BlobSizeCase> {};

// The size is taken at the moment the connection is set, so the parameters have to be in place
// before SetSQLConnection.
TEST_P(MaxBlobSizeTest, IsTakenFromTheConnectionWhenItIsSet) {
  TSQLDataSet* other = new TSQLDataSet(dataSet);  // owned by the data set
  connection->Params().Assign(GetParam().params);
  other->SetSQLConnection(connection);
  EXPECT_EQ(other->MaxBlobSize(), GetParam().maxBlobSize);
}

// The parameter name matches in any case and its value is trimmed, so "BLOBSIZE= 0 " gives 0. Text
// that is no number gives -1 here without an error, just like an empty or missing entry.
INSTANTIATE_TEST_SUITE_P(Params, MaxBlobSizeTest,
                         ::testing::Values(BlobSizeCase{"Whole", {"BlobSize=-1"}, -1},
                                           BlobSizeCase{"ZeroTrimmedAnyCase", {"BLOBSIZE= 0 "}, 0},
                                           BlobSizeCase{"Number", {"BlobSize=2048"}, 2048},
                                           BlobSizeCase{"NotANumber", {"BlobSize=lots"}, -1},
                                           BlobSizeCase{"Empty", {"BlobSize="}, -1},
                                           BlobSizeCase{"Missing", {"Database=x"}, -1}),
                         kCaseName);

class StoredSettingsTest : public DataSetFixture {
 protected:
  // Booleans and enumeration values are stored as identifiers, not as strings, and the property
  // setters tell the two apart.
  static StoredValue Identifier(std::string text) {
    return {StoredValue::Type::Identifier, 0, std::move(text), {}};
  }
  static StoredValue String(std::string text) {
    return {StoredValue::Type::String, 0, std::move(text), {}};
  }
  // Sets a property the way a stored description does, by name through the class information. A
  // failed ASSERT leaves this helper only, so the calling test goes on with the property unset.
  static void Set(TComponent& c, const char* property, const StoredValue& v) {
    const PropertyInfo* p = c.GetClassInfo().FindProperty(property);
    ASSERT_NE(p, nullptr) << property;
    p->set(c, v);
  }
};

// The objects come from the create functions and not from constructors, which is why their real
// class is checked with a cast; dataSet is passed as the owner.
TEST_F(StoredSettingsTest, ClassesAreMadeByTheirInformation) {
  TComponent* made = TSQLDataSet::StaticClassInfo().create(dataSet);
  EXPECT_NE(dynamic_cast<TSQLDataSet*>(made), nullptr);
  made = TSQLQuery::StaticClassInfo().create(dataSet);
  EXPECT_NE(dynamic_cast<TSQLQuery*>(made), nullptr);
  EXPECT_TRUE(made->GetClassInfo().InheritsFrom(TCustomSQLDataSet::StaticClassInfo()));
}

// The kind tells what form of stored value a property takes, so a changed kind would make existing
// descriptions unreadable.
TEST_F(StoredSettingsTest, PublishedPropertiesHaveTheirKinds) {
  struct Expected {
    const ClassInfo* info;
    const char* name;
    PropertyKind kind;
  };
  const Expected expected[] = {
      {&TSQLDataSet::StaticClassInfo(), "SQLConnection", PropertyKind::Component},
      {&TSQLDataSet::StaticClassInfo(), "ParamCheck", PropertyKind::Boolean},
      {&TSQLDataSet::StaticClassInfo(), "Params", PropertyKind::Collection},
      {&TSQLDataSet::StaticClassInfo(), "CommandType", PropertyKind::Identifier},
      {&TSQLDataSet::StaticClassInfo(), "CommandText", PropertyKind::String},
      {&TSQLDataSet::StaticClassInfo(), "Active", PropertyKind::Boolean},
      {&TSQLQuery::StaticClassInfo(), "NoMetadata", PropertyKind::Boolean},
      {&TSQLQuery::StaticClassInfo(), "SQL.Strings", PropertyKind::StringList},
      {&TSQLQuery::StaticClassInfo(), "SQLConnection", PropertyKind::Component},
  };
  for (const Expected& e : expected) {
    const PropertyInfo* p = e.info->FindProperty(e.name);
    ASSERT_NE(p, nullptr) << e.info->name << "." << e.name;
    EXPECT_EQ(p->kind, e.kind) << e.info->name << "." << e.name;
  }
  // A query publishes its text as SQL.Strings; CommandText must not appear beside it as a second
  // stored source of the same text.
  EXPECT_EQ(TSQLQuery::StaticClassInfo().FindProperty("CommandText"), nullptr);
}

// Stored values pass through the same rules as direct setting: identifiers match in any case
// (ctquery), the text loses its leading blanks, and the lines of a query are joined with a newline
// after each.
TEST_F(StoredSettingsTest, StoredValuesAreTaken) {
  TSQLDataSet* d = new TSQLDataSet(dataSet);
  Set(*d, "ParamCheck", Identifier("False"));
  Set(*d, "CommandType", Identifier("ctquery"));
  Set(*d, "CommandText", String("  select 3"));
  Set(*d, "Params", StoredValue{StoredValue::Type::Collection, 0, {}, {}});
  EXPECT_FALSE(d->ParamCheck());
  EXPECT_EQ(d->CommandType(), TSQLCommandType::ctQuery);
  EXPECT_EQ(d->CommandText(), "select 3");

  TSQLQuery* q = new TSQLQuery(dataSet);
  Set(*q, "NoMetadata", Identifier("True"));
  Set(*q, "SQL.Strings", StoredValue{StoredValue::Type::StringList, 0, {}, {"select 4"}});
  EXPECT_TRUE(q->NoMetadata());
  EXPECT_EQ(q->CommandText(), "select 4\n");

  // An identifier that names no command type and a string where a collection belongs both raise a
  // read error.
  EXPECT_THROW(Set(*d, "CommandType", Identifier("ctSomething")), EReadError);
  EXPECT_THROW(Set(*d, "Params", String("x")), EReadError);
}

TEST_F(StoredSettingsTest, TheConnectionReferenceAttaches) {
  TSQLDataSet* d = new TSQLDataSet(dataSet);
  const PropertyInfo* p = d->GetClassInfo().FindProperty("SQLConnection");
  ASSERT_NE(p, nullptr);
  p->setComponent(*d, connection);
  EXPECT_EQ(d->SQLConnection(), connection);
  // The fixture's two data sets are attached already, so this one makes three; setting null below
  // takes it off again.
  EXPECT_EQ(connection->ClientCount(), 3u);
  // A reference to a component of the wrong class is refused with a read error.
  EXPECT_THROW(p->setComponent(*d, query), EReadError);
  d->SetSQLConnection(nullptr);
  EXPECT_EQ(connection->ClientCount(), 2u);
}

// Active is stored before the connection is known, so opening must wait for Loaded. Until then the
// data set reports itself closed and the driver sees no call, whatever the order of the stored
// properties.
TEST_F(StoredSettingsTest, StoredActiveOpensOnceLoadingIsComplete) {
  Result({{"X", ColumnKind::Int32}}, {{"5"}});
  TSQLDataSet* d = new TSQLDataSet(dataSet);
  d->BeginLoading();
  Set(*d, "CommandText", String("select 5"));
  Set(*d, "Active", Identifier("True"));
  d->SetSQLConnection(connection);
  EXPECT_FALSE(d->Active());
  EXPECT_THAT(Calls(), IsEmpty());
  d->Loaded();
  EXPECT_TRUE(d->Active());
  EXPECT_EQ(d->FieldByName("X").AsString(), "5");
}

}  // namespace

}  // namespace iv
