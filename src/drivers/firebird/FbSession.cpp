#include "FbSession.h"

#include <algorithm>

#include "FbStatus.h"
#include "dbxcommon/ServerSilence.h"
#include "dbxcommon/SocketOptions.h"
#include "dbxcommon/Texts.h"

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
std::string TransactionBlock(const dbxcommon::ServerOptions& options) {
  std::string block{tpb::kVersion3, tpb::kRead};
  if (options.isolation == dbx::IsolationLevel::RepeatableRead) {
    block.push_back(tpb::kConcurrency);
  } else {
    // Firebird reads no uncommitted data: a dirty read is read committed.
    block.push_back(tpb::kReadCommitted);
    block.push_back(tpb::kRecVersion);
  }
  if (options.waitOnLocks) block.push_back(*options.waitOnLocks ? tpb::kWait : tpb::kNowait);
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

FbSession::FbSession(const FbApi& api, dbxcommon::ServerLogin login,
                     std::shared_ptr<dbxcommon::CallCanceller> canceller)
    : ServerSession(std::move(login), std::move(canceller), "operation was cancelled"), api_(api) {}

FbSession::~FbSession() { Detach(); }

bool FbSession::Lost() const { return ConnectionLost(status_); }

std::string FbSession::Failure() {
  const bool lost = ConnectionLost(status_) || ShutDownByCancel();
  // The socket's waits are bounded (BoundWaits): a call that lost its
  // connection once the bound had passed found the server silent.
  if (lost && !EndedHere() &&
      std::chrono::steady_clock::now() - started_ >=
          std::chrono::seconds(dbxcommon::kSilenceSeconds)) {
    MarkSilent();
  }
  std::string text = FailureText(StatusText(api_, status_));
  if (lost) Detach();
  return text;
}

void FbSession::Detach() {
  if (db_ == kNoHandle) return;
  Disarm();
  StatusVector ignored{};
  EndStatement();
  if (statement_ != kNoHandle) api_.freeStatement(ignored, &statement_, kDsqlDrop);
  if (transaction_ != kNoHandle) api_.rollbackTransaction(ignored, &transaction_);
  api_.detachDatabase(ignored, &db_);
  db_ = kNoHandle;
  transaction_ = kNoHandle;
  statement_ = kNoHandle;
}

dbx::Status FbSession::Connect(std::string* error) {
  Detach();
  const dbxcommon::ServerLogin& user = login();
  std::string block{dpb::kVersion1};
  const ivleaf::WipedOnExit<std::string> wiped(block);
  if (!user.user.empty()) AppendCluster(block, dpb::kUserName, user.user);
  if (!user.password.empty()) AppendCluster(block, dpb::kPassword, user.password.Plain().text);
  if (!user.options.roleName.empty()) {
    AppendCluster(block, dpb::kSqlRoleName, user.options.roleName);
  }
  AppendCluster(block, dpb::kLcCtype, "UTF8");
  AppendCluster(block, dpb::kUtf8Filename, "");
  AppendNumber(block, dpb::kConnectTimeout, dbxcommon::kConnectSeconds);
  if (user.database.size() > 0x7fff || block.size() > 0xff * 8) {
    *error = "The database name or the login is too long";
    return dbx::kDriverError;
  }
  Handle db = kNoHandle;
  // The client library does not hand its socket out: the one it opens for
  // the attachment (none when embedded) is found among the process's.
  const std::vector<dbxcommon::Socket> before = dbxcommon::OpenSockets();
  if (api_.attachDatabase(status_, static_cast<short>(user.database.size()), user.database.data(),
                          &db, static_cast<short>(block.size()), block.data()) != 0) {
    *error = FailureText(StatusText(api_, status_));
    return dbx::kDriverError;
  }
  db_ = db;
  const dbxcommon::Socket socket = dbxcommon::NewTcpSocket(before, dbxcommon::OpenSockets());
  dbxcommon::WatchForDeadPeer(socket);
  // Nothing in the client library bounds a wait for the server's answer.
  dbxcommon::BoundWaits(socket, dbxcommon::kSilenceMilliseconds);
  // The engine's own cancel, on a thread of its own; a call it does not end
  // has its socket shut down.
  Arm(socket, [api = &api_, db] {
    StatusVector status{};
    Handle handle = db;
    api->cancelOperation(status, &handle, kCancelRaise);
  });
  return dbx::kSuccess;
}

void FbSession::EndStatement() {
  StatusVector ignored{};
  if (open_ && statement_ != kNoHandle) {
    api_.freeStatement(ignored, &statement_, kDsqlClose);
  }
  open_ = false;
  // Nothing was written: a commit and a rollback end it alike; the commit
  // leaves no rolled-back transaction for the engine to keep track of.
  if (transaction_ != kNoHandle && api_.commitTransaction(ignored, &transaction_) != 0) {
    api_.rollbackTransaction(ignored, &transaction_);
  }
  transaction_ = kNoHandle;
}

bool FbSession::Begin(const std::string& sql, std::unique_ptr<OutputArea>* output,
                      std::string* error) {
  const std::string tpbBlock = TransactionBlock(login().options);
  if (api_.startTransaction(status_, &transaction_, 1, &db_,
                            static_cast<unsigned short>(tpbBlock.size()), tpbBlock.data()) != 0) {
    transaction_ = kNoHandle;
    *error = Failure();
    return false;
  }
  if (statement_ == kNoHandle && api_.allocateStatement(status_, &db_, &statement_) != 0) {
    statement_ = kNoHandle;
    *error = Failure();
    return false;
  }
  if (sql.size() > 0xffff) {
    *error = "The statement is longer than 65535 bytes";
    return false;
  }
  auto area = std::make_unique<OutputArea>(20);
  if (api_.prepare(status_, &transaction_, &statement_, static_cast<unsigned short>(sql.size()),
                   sql.data(), kDialect3, area->sqlda()) != 0) {
    *error = Failure();
    return false;
  }
  if (area->count() > area->allocated()) {
    area = std::make_unique<OutputArea>(area->count());
    if (api_.describe(status_, &statement_, kSqldaVersion1, area->sqlda()) != 0) {
      *error = Failure();
      return false;
    }
  }
  const char items[] = {info::kSqlStmtType};
  char answer[16] = {};
  if (api_.sqlInfo(status_, &statement_, sizeof items, items, sizeof answer, answer) != 0) {
    *error = Failure();
    return false;
  }
  const std::optional<std::int64_t> type = InfoNumber(answer, sizeof answer, info::kSqlStmtType);
  const bool rows = type == info::kStmtSelect || type == info::kStmtSelectForUpd;
  if (rows) area->Bind();
  if (api_.execute(status_, &transaction_, &statement_, kSqldaVersion1, nullptr) != 0) {
    *error = Failure();
    return false;
  }
  if (rows) {
    open_ = true;
    *output = std::move(area);
  }
  return true;
}

bool FbSession::Run(const std::string& sql, std::unique_ptr<OutputArea>* output,
                    std::string* error) {
  output->reset();
  started_ = std::chrono::steady_clock::now();
  EndStatement();
  NextGeneration();
  if (db_ == kNoHandle && LogIn(error) != dbx::kSuccess) return false;
  bool ran = false;
  const bool attached = OnceMoreIfLost(
      [&] {
        EndStatement();
        ran = Begin(sql, output, error);
        return ran;
      },
      error);
  if (!attached || !ran) {
    EndStatement();
    return false;
  }
  if (!*output) EndStatement();
  return true;
}

dbx::Status FbSession::Fetch(OutputArea& output, std::string* error) {
  if (!open_) return dbx::kEof;
  started_ = std::chrono::steady_clock::now();
  const IscStatus answer = api_.fetch(status_, &statement_, kSqldaVersion1, output.sqlda());
  if (answer == 0) return dbx::kSuccess;
  if (answer == kNoMoreRows) {
    EndStatement();
    return dbx::kEof;
  }
  *error = Failure();
  EndStatement();
  return dbx::kDriverError;
}

bool FbSession::ReadBlob(const Quad& id, std::optional<int> charset, std::string* out,
                         std::string* error) {
  out->clear();
  started_ = std::chrono::steady_clock::now();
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
