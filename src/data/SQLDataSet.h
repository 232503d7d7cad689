#pragma once
// The data sets: TCustomSQLDataSet runs one statement through its connection
// and shows its result forward-only, holding the current row and nothing
// else; TSQLDataSet and TSQLQuery are the two stored component classes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "data/DriverCall.h"
#include "data/Fields.h"
#include "data/SQLConnection.h"
#include "data/Strings.h"
#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"

namespace iv {

class TraceStatement;

enum class TSQLCommandType { ctQuery, ctTable, ctStoredProc };

class TCustomSQLDataSet : public TComponent, public TSQLConnectionClient, private TFieldRowSource {
 public:
  explicit TCustomSQLDataSet(TComponent* owner);
  // Closes the data set if it is open (which may close an idle connection),
  // frees its statement and detaches it from its connection.
  ~TCustomSQLDataSet() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // The connection; setting one attaches the data set to it and takes
  // MaxBlobSize from its "BlobSize" parameter (-1 when missing or not a whole
  // number). Setting another one first closes the data set and frees its
  // statement on the old one.
  TSQLConnection* SQLConnection() const { return connection_; }
  void SetSQLConnection(TSQLConnection* connection);

  // The statement, without its leading blanks. An equal text changes
  // nothing, also on an open data set; a different one raises the
  // open-data-set error on an open data set and otherwise replaces the text
  // and frees any prepared statement.
  const std::string& CommandText() const { return commandText_; }
  void SetCommandText(std::string_view text);
  // Only ctQuery runs: the command text is sent to the driver unchanged.
  // Opening or executing with another type raises "Command type not supported".
  TSQLCommandType CommandType() const { return commandType_; }
  void SetCommandType(TSQLCommandType type);

  // Stored settings without an effect here: there are no parameters and no
  // catalogue queries.
  bool ParamCheck() const { return paramCheck_; }
  void SetParamCheck(bool value) { paramCheck_ = value; }
  bool NoMetadata() const { return noMetadata_; }
  void SetNoMetadata(bool value) { noMetadata_ = value; }

  // 0 leaves memo and BLOB values unread; any other value reads them whole.
  int MaxBlobSize() const override { return maxBlobSize_; }
  void SetMaxBlobSize(int value) { maxBlobSize_ = value; }

  // The execute operation: runs the statement once (prepared, or with
  // `executeDirect` directly), releases any result set unread and returns the
  // count of affected rows. Refuses an open data set before anything else.
  std::int64_t ExecSQL(bool executeDirect = false);

  // Opens the connection if needed, runs the statement, makes one field per
  // result column and fetches the first row.
  void Open();
  void Close();
  bool Active() const { return active_; }
  void SetActive(bool value);
  // True when there is no current row: closed, empty, or the first fetch failed.
  bool Eof() const { return !hasRow_; }
  // True while a prepared statement is held (open, or kept by a close).
  bool Prepared() const { return command_ != nullptr; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // 0 <= index < FieldCount(), in column order.
  TField& Fields(int index) const;
  // The first field in column order of that name, any letter case; raises
  // "Field '%s' not found" behind the data set's name when there is none.
  TField& FieldByName(std::string_view name) const;
  TField* FindField(std::string_view name) const;

  // A stored Active=true opens the data set here.
  void Loaded() override;

  // TSQLConnectionClient
  bool IsOpen() const override { return active_; }
  void CloseAndFreeStatement() override;
  void ConnectionOpened() override {}
  void ConnectionClosing() override {}
  void ConnectionDestroyed() override;

 private:
  // TFieldRowSource
  dbx::ISQLCursor* CurrentRow() override { return hasRow_ ? cursor_.get() : nullptr; }
  void CheckCursorStatus(dbx::Status status) override { Check(status, cursor_.get()); }
  void RunRead(const std::function<void()>& read) override;

  void Check(dbx::Status status, dbx::IErrorSource* source);
  [[noreturn]] void RaiseNamed(std::string_view message) const;
  TSQLConnection& OpenConnection();
  const std::string& Statement() const;
  dbx::Owned<dbx::ISQLCommand, WaitedRelease> NewCommand(TSQLConnection& connection);
  // How this data set's commands and cursors are released: through the
  // waiter, cancellable.
  WaitedRelease ThroughWaiter() const { return {Cancellable()}; }
  // The open connection's driver object, whose cancel() stops a call.
  dbx::ISQLConnection* Cancellable() const;
  std::vector<std::unique_ptr<TField>> MakeFields(dbx::ISQLCursor& cursor);
  // Open's steps: runs the statement, makes the fields and fetches the first
  // row; returns the fetch's status (kSuccess or kEof).
  dbx::Status OpenAndFetch(TraceStatement& traced);
  void FreeStatement();
  void DropResult();

  TSQLConnection* connection_ = nullptr;
  std::string commandText_;
  TSQLCommandType commandType_ = TSQLCommandType::ctQuery;
  bool paramCheck_ = true;
  bool noMetadata_ = false;
  int maxBlobSize_ = -1;
  bool storedActive_ = false;

  bool active_ = false;
  bool hasRow_ = false;
  dbx::Owned<dbx::ISQLCommand, WaitedRelease> command_;
  dbx::Owned<dbx::ISQLCursor, WaitedRelease> cursor_;
  std::vector<std::unique_ptr<TField>> fields_;
};

class TSQLDataSet : public TCustomSQLDataSet {
 public:
  using TCustomSQLDataSet::TCustomSQLDataSet;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A data set whose statement is given as lines of text (SQL).
class TSQLQuery : public TCustomSQLDataSet {
 public:
  using TCustomSQLDataSet::TCustomSQLDataSet;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  const TStrings& SQL() const { return sql_; }
  // The command text becomes the lines, each followed by a line break; the
  // rules of SetCommandText apply.
  void SetSQL(std::vector<std::string> lines);

 private:
  TStrings sql_;
};

}  // namespace iv
