#include "FbSession.h"

#include <algorithm>

#include "FbStatus.h"

namespace fbdrv {
namespace {

// A parameter-block cluster: the tag, a length byte, the value.
void AppendCluster(std::string& block, char tag, std::string_view value) {
  block.push_back(tag);
  block.push_back(static_cast<char>(value.size()));
  ivleaf::AppendWiping(block, value.data(), value.size());
}

void AppendNumber(std::string& block, char tag, std::int32_t value) {
  const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8 & 0xff),
                         static_cast<char>(value >> 16 & 0xff),
                         static_cast<char>(value >> 24 & 0xff)};
  AppendCluster(block, tag, std::string_view(bytes, 4));
}

// The transaction every statement runs in: read-only, at the chosen
// isolation (read committed reads the last committed version of a row, never
// waiting for a writer; repeatable read is a snapshot), waiting on locks or
// not as WaitOnLocks says.
std::string TransactionBlock(const Login& login) {
  std::string block{tpb::kVersion3, tpb::kRead};
  if (login.isolation == dbx::IsolationLevel::RepeatableRead) {
    block.push_back(tpb::kConcurrency);
  } else {
    // Firebird reads no uncommitted data: a dirty read is read committed.
    block.push_back(tpb::kReadCommitted);
    block.push_back(tpb::kRecVersion);
  }
  if (login.waitOnLocks) block.push_back(*login.waitOnLocks ? tpb::kWait : tpb::kNowait);
  return block;
}

// A 2-byte little-endian length of an info answer.
int InfoLength(const char* at) {
  return static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8;
}

// The integer of an info answer's item `item`, or nothing.
std::optional<std::int64_t> InfoNumber(const char* buffer, std::size_t size, char item) {
  std::size_t pos = 0;
  while (pos + 3 <= size && buffer[pos] != info::kEnd && buffer[pos] != info::kTruncated) {
    const int length = InfoLength(buffer + pos + 1);
    if (pos + 3 + static_cast<std::size_t>(length) > size) break;
    if (buffer[pos] == item) {
      std::int64_t value = 0;
      for (int i = length - 1; i >= 0; --i) {
        value =
            value << 8 | static_cast<unsigned char>(buffer[pos + 3 + static_cast<std::size_t>(i)]);
      }
      return value;
    }
    pos += 3 + static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

}  // namespace

Session::~Session() { Detach(); }

std::string Session::Failure() {
  std::string text = StatusText(api_, status_);
  if (ConnectionLost(status_)) Detach();
  return text;
}

void Session::Detach() {
  if (db_ == kNoHandle) return;
  canceller_->Disarm(this);
  StatusVector ignored{};
  EndStatement();
  if (statement_handle_ != kNoHandle) api_.freeStatement(ignored, &statement_handle_, kDsqlDrop);
  if (transaction_ != kNoHandle) api_.rollbackTransaction(ignored, &transaction_);
  api_.detachDatabase(ignored, &db_);
  db_ = kNoHandle;
  transaction_ = kNoHandle;
  statement_handle_ = kNoHandle;
}

bool Session::LogIn(std::string* error) {
  Detach();
  std::string block{dpb::kVersion1};
  ivleaf::WipedOnExit<std::string> wiped(block);
  if (!login_.user.empty()) AppendCluster(block, dpb::kUserName, login_.user);
  if (!login_.password.empty()) {
    AppendCluster(block, dpb::kPassword, login_.password.Plain().text);
  }
  AppendCluster(block, dpb::kLcCtype, "UTF8");
  AppendCluster(block, dpb::kUtf8Filename, "");
  AppendNumber(block, dpb::kConnectTimeout, kConnectTimeoutSeconds);
  if (login_.database.size() > 0x7fff || block.size() > 0x7fff) {
    *error = "The database name or the login is too long";
    return false;
  }
  Handle db = kNoHandle;
  if (api_.attachDatabase(status_, static_cast<short>(login_.database.size()),
                          login_.database.data(), &db, static_cast<short>(block.size()),
                          block.data()) != 0 ||
      Failed(status_)) {
    *error = StatusText(api_, status_);
    return false;
  }
  db_ = db;
  // The engine's own cancel, on a thread of its own: the handle is a number,
  // and a cancel that comes after the detach finds none.
  canceller_->Arm(this, dbxcommon::kNoSocket, [api = &api_, db] {
    StatusVector status{};
    Handle handle = db;
    api->cancelOperation(status, &handle, kCancelRaise);
  });
  return true;
}

void Session::EndStatement() {
  StatusVector ignored{};
  if (open_ && statement_handle_ != kNoHandle) {
    api_.freeStatement(ignored, &statement_handle_, kDsqlClose);
  }
  open_ = false;
  // Nothing was written: a commit and a rollback end it alike; the commit
  // leaves no rolled-back transaction for the engine to keep track of.
  if (transaction_ != kNoHandle && api_.commitTransaction(ignored, &transaction_) != 0) {
    api_.rollbackTransaction(ignored, &transaction_);
  }
  transaction_ = kNoHandle;
}

void Session::EndResult(std::uint64_t statement) {
  if (statement == statement_) EndStatement();
}

bool Session::Begin(const std::string& sql, std::unique_ptr<OutputArea>* output,
                    std::string* error) {
  const std::string tpbBlock = TransactionBlock(login_);
  if (api_.startTransaction(status_, &transaction_, 1, &db_,
                            static_cast<unsigned short>(tpbBlock.size()), tpbBlock.data()) != 0) {
    transaction_ = kNoHandle;
    *error = Failure();
    return false;
  }
  if (statement_handle_ == kNoHandle &&
      api_.allocateStatement(status_, &db_, &statement_handle_) != 0) {
    statement_handle_ = kNoHandle;
    *error = Failure();
    return false;
  }
  if (sql.size() > 0xffff) {
    *error = "The statement is longer than 65535 bytes";
    return false;
  }
  auto area = std::make_unique<OutputArea>(20);
  if (api_.prepare(status_, &transaction_, &statement_handle_,
                   static_cast<unsigned short>(sql.size()), sql.data(), kDialect3,
                   area->sqlda()) != 0) {
    *error = Failure();
    return false;
  }
  if (area->count() > area->allocated()) {
    area = std::make_unique<OutputArea>(area->count());
    if (api_.describe(status_, &statement_handle_, kSqldaVersion1, area->sqlda()) != 0) {
      *error = Failure();
      return false;
    }
  }
  const char items[] = {info::kSqlStmtType};
  char answer[16] = {};
  if (api_.sqlInfo(status_, &statement_handle_, sizeof items, items, sizeof answer, answer) != 0) {
    *error = Failure();
    return false;
  }
  const std::optional<std::int64_t> type = InfoNumber(answer, sizeof answer, info::kSqlStmtType);
  const bool rows = type == info::kStmtSelect || type == info::kStmtSelectForUpd;
  if (rows) area->Bind();
  if (api_.execute(status_, &transaction_, &statement_handle_, kSqldaVersion1, nullptr) != 0) {
    *error = Failure();
    return false;
  }
  if (rows) {
    open_ = true;
    *output = std::move(area);
  }
  return true;
}

bool Session::Run(const std::string& sql, std::unique_ptr<OutputArea>* output, std::string* error) {
  output->reset();
  ++statement_;
  EndStatement();
  if (db_ == kNoHandle && !LogIn(error)) return false;
  if (Begin(sql, output, error)) {
    if (!*output) EndStatement();
    return true;
  }
  const bool lost = db_ == kNoHandle;
  EndStatement();
  // Lost since the last statement (a cancel ends no attachment): attach
  // again and run once more.
  if (!lost || !LogIn(error)) return false;
  if (!Begin(sql, output, error)) {
    EndStatement();
    return false;
  }
  if (!*output) EndStatement();
  return true;
}

dbx::Status Session::Fetch(std::uint64_t statement, OutputArea& output, std::string* error) {
  if (statement != statement_ || !open_) return dbx::kEof;
  const IscStatus answer = api_.fetch(status_, &statement_handle_, kSqldaVersion1, output.sqlda());
  if (answer == 0) return dbx::kSuccess;
  if (answer == kNoMoreRows) {
    EndStatement();
    return dbx::kEof;
  }
  *error = Failure();
  EndStatement();
  return dbx::kDriverError;
}

bool Session::ReadBlob(const Quad& id, std::optional<int> charset, std::string* out,
                       std::string* error) {
  out->clear();
  if (db_ == kNoHandle || transaction_ == kNoHandle) {
    *error = "The result set is no longer valid: its transaction has ended";
    return false;
  }
  // A text blob is converted from its character set to UTF8 by the engine.
  std::basic_string<unsigned char> bpb;
  if (charset) {
    bpb = {1 /* isc_bpb_version1 */,
           1 /* isc_bpb_source_type */,
           1,
           kTextBlob,
           2 /* isc_bpb_target_type */,
           1,
           kTextBlob,
           4 /* isc_bpb_source_interp */,
           1,
           static_cast<unsigned char>(*charset),
           5 /* isc_bpb_target_interp */,
           1,
           charset::kUtf8};
  }
  Handle blob = kNoHandle;
  Quad blobId = id;
  if (api_.openBlob2(status_, &db_, &transaction_, &blob, &blobId,
                     static_cast<unsigned short>(bpb.size()),
                     bpb.empty() ? nullptr : bpb.data()) != 0) {
    *error = Failure();
    return false;
  }
  const char items[] = {info::kBlobTotalLength};
  char answer[32] = {};
  if (api_.blobInfo(status_, &blob, sizeof items, items, sizeof answer, answer) == 0) {
    const std::optional<std::int64_t> length =
        InfoNumber(answer, sizeof answer, info::kBlobTotalLength);
    // Converted text may grow; the length is the stored one.
    if (length && *length > 0) out->reserve(static_cast<std::size_t>(*length));
  }
  // Segments go straight into the room reserved; past it (no length known,
  // or text that grew in its conversion) through a buffer of their own.
  char spill[4096];
  bool ok = true;
  for (;;) {
    const std::size_t had = out->size();
    const std::size_t room = std::min<std::size_t>(out->capacity() - had, 0xffff);
    char* target = spill;
    unsigned short chunk = sizeof spill;
    if (room >= sizeof spill) {
      out->resize(had + room);
      target = out->data() + had;
      chunk = static_cast<unsigned short>(room);
    }
    unsigned short actual = 0;
    const IscStatus answer2 = api_.getSegment(status_, &blob, &actual, chunk, target);
    if (target == spill) {
      out->append(spill, actual);
    } else {
      out->resize(had + actual);
    }
    if (answer2 == 0 || answer2 == code::kSegment) continue;
    if (answer2 == code::kSegstrEof) break;
    *error = Failure();
    ok = false;
    break;
  }
  StatusVector ignored{};
  if (blob != kNoHandle) api_.closeBlob(ignored, &blob);
  return ok;
}

}  // namespace fbdrv
