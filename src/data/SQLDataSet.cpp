#include "data/SQLDataSet.h"

#include "core/ClassInfo.h"
#include "core/Errors.h"
#include "core/Text.h"
#include "data/DataSetMessages.h"
#include "platform/Trace.h"

namespace iv {

namespace {

// "%s_%d": the name of a field whose column name is already taken.
std::string Numbered(const std::string& name, int number) {
  std::string numbered = name;
  numbered += '_';
  numbered += std::to_string(number);
  return numbered;
}

}  // namespace

TCustomSQLDataSet::TCustomSQLDataSet(TComponent* owner) : TComponent(owner) {}

TCustomSQLDataSet::~TCustomSQLDataSet() {
  Close();
  FreeStatement();
  if (connection_ != nullptr) connection_->DetachClient(this);
}

void TCustomSQLDataSet::SetSQLConnection(TSQLConnection* connection) {
  if (connection == connection_) return;
  if (connection_ != nullptr) {
    Close();
    FreeStatement();
    connection_->DetachClient(this);
    connection_ = nullptr;
  }
  connection_ = connection;
  if (connection_ != nullptr) {
    connection_->AttachClient(this);
    maxBlobSize_ = StrToIntDef(Trim(connection_->ParamValue("BlobSize")), -1);
  }
}

void TCustomSQLDataSet::SetCommandText(std::string_view text) {
  std::string trimmed = TrimLeft(text);
  if (trimmed == commandText_) return;
  if (active_) RaiseNamed(kDataSetOpen);
  commandText_ = std::move(trimmed);
  FreeStatement();
}

void TCustomSQLDataSet::SetCommandType(TSQLCommandType type) {
  if (type == commandType_) return;
  if (active_) RaiseNamed(kDataSetOpen);
  commandType_ = type;
  FreeStatement();
}

void TCustomSQLDataSet::SetActive(bool value) {
  if (IsLoading()) {
    storedActive_ = value;
    return;
  }
  if (value)
    Open();
  else
    Close();
}

void TCustomSQLDataSet::Loaded() {
  TComponent::Loaded();
  if (storedActive_) {
    storedActive_ = false;
    Open();
  }
}

// The trace names the two runs of a statement by their steps: "execute" runs
// it once and releases its result unread, "open" runs it for its rows.
std::int64_t TCustomSQLDataSet::ExecSQL(bool executeDirect) {
  TraceStatement traced("execute", commandText_);
  std::int64_t rows = 0;
  try {
    if (active_) RaiseNamed(kDataSetOpen);
    const std::string& sql = Statement();
    TSQLConnection& connection = OpenConnection();
    // A statement of its own, freed on every way out; a statement that the
    // data set keeps prepared for its next opening is left alone.
    dbx::Owned<dbx::ISQLCommand, WaitedRelease> command = NewCommand(connection);
    dbx::ISQLCursor* result = nullptr;
    dbx::Status status;
    dbx::ISQLCommand& run = *command;
    if (executeDirect) {
      status =
          DriverCall(Cancellable(), [&] { return run.executeImmediate(sql.c_str(), &result); });
    } else {
      Check(DriverCall(Cancellable(), [&] { return run.prepare(sql.c_str()); }), command.get());
      status = DriverCall(Cancellable(), [&] { return run.execute(&result); });
    }
    traced.Answered();
    dbx::Owned<dbx::ISQLCursor, WaitedRelease> cursor(result, ThroughWaiter());
    Check(status, command.get());
    cursor.reset();  // released unread: no row is fetched
    Check(command->getRowsAffected(&rows), command.get());
  } catch (...) {
    traced.Failed();
    throw;
  }
  traced.Succeeded(", its result released unread");
  return rows;
}

void TCustomSQLDataSet::Open() {
  if (active_) return;
  TraceStatement traced("open", commandText_);
  dbx::Status fetched = dbx::kSuccess;
  try {
    fetched = OpenAndFetch(traced);
  } catch (...) {
    traced.Failed();
    throw;
  }
  traced.Succeeded(fetched == dbx::kEof ? ", no row" : ", the first row read");
}

dbx::Status TCustomSQLDataSet::OpenAndFetch(TraceStatement& traced) {
  const std::string& sql = Statement();
  TSQLConnection& connection = OpenConnection();
  // Until the fields are made every failure leaves the data set closed with
  // its statement freed: the statement is held here and only handed to the
  // data set once the result has been described.
  dbx::Owned<dbx::ISQLCommand, WaitedRelease> command =
      std::move(command_);  // kept prepared by an earlier close
  dbx::ISQLCursor* result = nullptr;
  if (command == nullptr) {
    command = NewCommand(connection);
    dbx::ISQLCommand& made = *command;
    Check(DriverCall(Cancellable(), [&] { return made.prepare(sql.c_str()); }), command.get());
  }
  dbx::ISQLCommand& run = *command;
  const dbx::Status status = DriverCall(Cancellable(), [&] { return run.execute(&result); });
  traced.Answered();
  dbx::Owned<dbx::ISQLCursor, WaitedRelease> cursor(result, ThroughWaiter());
  Check(status, command.get());
  if (cursor == nullptr) RaiseNamed(kNoCursor);
  std::vector<std::unique_ptr<TField>> fields = MakeFields(*cursor);

  command_ = std::move(command);
  cursor_ = std::move(cursor);
  fields_ = std::move(fields);
  active_ = true;
  // From here on a failure leaves the data set open, without a current row.
  dbx::ISQLCursor& rows = *cursor_;
  const dbx::Status fetched = DriverCall(Cancellable(), [&rows] { return rows.next(); });
  if (fetched == dbx::kEof) return fetched;
  Check(fetched, cursor_.get());
  hasRow_ = true;
  return fetched;
}

// Closing drops the fields and releases the result set. Whether the prepared
// statement goes too depends on who else uses the connection: while other
// data sets are attached to it the statement stays prepared for the next
// opening, and the connection stays as it is. When this data set is the
// connection's only one, closing frees the statement and lets the connection
// close itself if it is idle (KeepConnection false, no data set open).
void TCustomSQLDataSet::Close() {
  if (!active_) return;
  DropResult();
  if (connection_ != nullptr && connection_->ClientCount() <= 1) {
    FreeStatement();
    connection_->CloseIfIdle();
  }
}

void TCustomSQLDataSet::CloseAndFreeStatement() {
  DropResult();
  FreeStatement();
}

void TCustomSQLDataSet::ConnectionDestroyed() {
  CloseAndFreeStatement();
  connection_ = nullptr;
}

TField& TCustomSQLDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return *fields_[static_cast<std::size_t>(index)];
}

TField* TCustomSQLDataSet::FindField(std::string_view name) const {
  for (const auto& field : fields_)
    if (SameText(field->FieldName(), name)) return field.get();
  return nullptr;
}

TField& TCustomSQLDataSet::FieldByName(std::string_view name) const {
  TField* field = FindField(name);
  if (field == nullptr) RaiseNamed(Format(kFieldNotFound, name));
  return *field;
}

void TCustomSQLDataSet::Check(dbx::Status status, dbx::IErrorSource* source) {
  if (status == dbx::kSuccess) return;
  if (connection_ == nullptr) RaiseNamed(kMissingConnection);
  connection_->CheckStatus(status, source);
}

void TCustomSQLDataSet::RunRead(const std::function<void()>& read) {
  RunBlocking(read, [connection = Cancellable()] {
    if (connection != nullptr) connection->cancel();
  });
}

dbx::ISQLConnection* TCustomSQLDataSet::Cancellable() const {
  return connection_ != nullptr ? connection_->DriverConnection() : nullptr;
}

void TCustomSQLDataSet::RaiseNamed(std::string_view message) const {
  throw EDatabaseError(NamedMessage(Name(), std::string(message)));
}

TSQLConnection& TCustomSQLDataSet::OpenConnection() {
  if (connection_ == nullptr) RaiseNamed(kMissingConnection);
  connection_->SetConnected(true);
  return *connection_;
}

const std::string& TCustomSQLDataSet::Statement() const {
  if (commandType_ != TSQLCommandType::ctQuery) RaiseNamed(kCommandTypeNotSupported);
  return commandText_;
}

// A new statement object of the open connection, fetching "RowsetSize" rows
// per round trip (20 when the parameter is missing or not a whole number).
dbx::Owned<dbx::ISQLCommand, WaitedRelease> TCustomSQLDataSet::NewCommand(
    TSQLConnection& connection) {
  connection.LoadParams();
  dbx::ISQLCommand* made = nullptr;
  const dbx::Status status = connection.DriverConnection()->getSQLCommand(&made);
  dbx::Owned<dbx::ISQLCommand, WaitedRelease> command(made, ThroughWaiter());
  connection.CheckStatus(status);
  const int rowsetSize = StrToIntDef(Trim(connection.ParamValue("RowsetSize")), 20);
  Check(command->setOption(dbx::CommandOption::RowsetSize, rowsetSize), command.get());
  return command;
}

// One field per column in column order, named as the driver reports the
// column; a name already taken (any letter case) gets "_1", "_2", ...
std::vector<std::unique_ptr<TField>> TCustomSQLDataSet::MakeFields(dbx::ISQLCursor& cursor) {
  std::vector<std::unique_ptr<TField>> fields;
  auto taken = [&fields](std::string_view name) {
    for (const auto& field : fields)
      if (SameText(field->FieldName(), name)) return true;
    return false;
  };
  std::int32_t count = 0;
  Check(cursor.getColumnCount(&count), &cursor);
  for (std::int32_t column = 1; column <= count; ++column) {
    const char* reported = nullptr;
    dbx::ColumnKind kind{};
    std::int32_t precision = 0;
    std::int32_t scale = 0;
    Check(cursor.getColumnName(column, &reported), &cursor);
    Check(cursor.getColumnKind(column, &kind), &cursor);
    Check(cursor.getColumnPrecision(column, &precision), &cursor);
    Check(cursor.getColumnScale(column, &scale), &cursor);
    std::string name = reported != nullptr ? reported : "";
    if (taken(name)) {
      int number = 1;
      while (taken(Numbered(name, number))) ++number;
      name = Numbered(name, number);
    }
    std::unique_ptr<TField> field =
        CreateField(*this, column, std::move(name), kind, precision, scale);
    if (field == nullptr) Check(dbx::kInvalidFieldType, &cursor);
    fields.push_back(std::move(field));
  }
  return fields;
}

void TCustomSQLDataSet::DropResult() {
  active_ = false;
  hasRow_ = false;
  fields_.clear();
  cursor_.reset();
}

void TCustomSQLDataSet::FreeStatement() {
  cursor_.reset();  // a result set goes before the statement it came from
  command_.reset();
}

void TSQLQuery::SetSQL(std::vector<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  SetCommandText(text);
  sql_.Assign(std::move(lines));
}

// --- class information for the stored description

namespace {

TCustomSQLDataSet& DataSet(TComponent& c) { return static_cast<TCustomSQLDataSet&>(c); }

TSQLCommandType StoredCommandType(const StoredValue& v) {
  const std::string name = StoredIdentifier(v);
  if (SameText(name, "ctQuery")) return TSQLCommandType::ctQuery;
  if (SameText(name, "ctTable")) return TSQLCommandType::ctTable;
  if (SameText(name, "ctStoredProc")) return TSQLCommandType::ctStoredProc;
  InvalidPropertyValue();
}

}  // namespace

const ClassInfo& TCustomSQLDataSet::StaticClassInfo() {
  static const ClassInfo info{
      "TCustomSQLDataSet",
      &TComponent::StaticClassInfo(),
      nullptr,
      {
          {.name = "SQLConnection",
           .kind = PropertyKind::Component,
           .setComponent =
               [](TComponent& c, TComponent* value) {
                 auto* connection = dynamic_cast<TSQLConnection*>(value);
                 if (value != nullptr && connection == nullptr) InvalidPropertyValue();
                 DataSet(c).SetSQLConnection(connection);
               }},
          {.name = "ParamCheck",
           .kind = PropertyKind::Boolean,
           .set = [](TComponent& c,
                     const StoredValue& v) { DataSet(c).SetParamCheck(StoredBoolean(v)); }},
          {.name = "Params",
           .kind = PropertyKind::Collection,
           .set =
               [](TComponent&, const StoredValue& v) {
                 // Only an empty collection is stored: there are no parameters.
                 if (v.type != StoredValue::Type::Collection) InvalidPropertyValue();
               }},
          {.name = "NoMetadata",
           .kind = PropertyKind::Boolean,
           .set = [](TComponent& c,
                     const StoredValue& v) { DataSet(c).SetNoMetadata(StoredBoolean(v)); }},
          {.name = "Active",
           .kind = PropertyKind::Boolean,
           .set = [](TComponent& c,
                     const StoredValue& v) { DataSet(c).SetActive(StoredBoolean(v)); }},
      }};
  return info;
}

const ClassInfo& TSQLDataSet::StaticClassInfo() {
  static const ClassInfo info{
      "TSQLDataSet",
      &TCustomSQLDataSet::StaticClassInfo(),
      [](TComponent* owner) -> TComponent* { return new TSQLDataSet(owner); },
      {
          {.name = "CommandType",
           .kind = PropertyKind::Identifier,
           .set = [](TComponent& c,
                     const StoredValue& v) { DataSet(c).SetCommandType(StoredCommandType(v)); }},
          {.name = "CommandText",
           .kind = PropertyKind::String,
           .set = [](TComponent& c,
                     const StoredValue& v) { DataSet(c).SetCommandText(StoredString(v)); }},
      }};
  return info;
}

const ClassInfo& TSQLQuery::StaticClassInfo() {
  static const ClassInfo info{
      "TSQLQuery",
      &TCustomSQLDataSet::StaticClassInfo(),
      [](TComponent* owner) -> TComponent* { return new TSQLQuery(owner); },
      {
          {.name = "SQL.Strings",
           .kind = PropertyKind::StringList,
           .set = [](TComponent& c,
                     const StoredValue& v) { static_cast<TSQLQuery&>(c).SetSQL(StoredLines(v)); }},
      }};
  return info;
}

}  // namespace iv
