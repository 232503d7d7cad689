#pragma once
// The cursor every server engine's driver builds on (over Cursor.h): it
// keeps the session and the generation it was made in, answers as stale
// once the session has begun another, and opens the canceller's call
// around each step and the close, so a driver's NextRow and CloseResult are
// cancellable without a word of theirs. `Session` is the driver's session
// (a ServerSession with a `static constexpr const char* kStaleReason`).

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dbxcommon/CallCanceller.h"
#include "dbxcommon/Cursor.h"

namespace dbxcommon {

template <class Session>
class ServerCursor : public Cursor {
 protected:
  // A cursor of the session's current generation: stale once the next
  // begins.
  ServerCursor(std::vector<Column> columns, std::shared_ptr<Session> session)
      : Cursor(std::move(columns)),
        session_(std::move(session)),
        generation_(session_->generation()) {}
  // A cursor of a result that came whole: it never goes stale.
  struct Whole {};
  ServerCursor(std::vector<Column> columns, std::shared_ptr<Session> session, Whole)
      : Cursor(std::move(columns)), session_(std::move(session)) {}
  ~ServerCursor() override = default;

  Session& session() const { return *session_; }
  // The generation the cursor belongs to; none for a result that came whole.
  const std::optional<std::uint64_t>& generation() const { return generation_; }

  // Step and Close of Cursor.h, each inside the canceller's call.
  virtual dbx::Status NextRow() = 0;
  virtual void CloseResult() {}

 private:
  bool Stale() const final { return generation_ && *generation_ != session_->generation(); }
  const char* StaleReason() const final { return Session::kStaleReason; }
  dbx::Status Step() final {
    const CallCanceller::Call call(session_->canceller());
    return NextRow();
  }
  void Close() final {
    const CallCanceller::Call call(session_->canceller());
    CloseResult();
  }

  std::shared_ptr<Session> session_;
  std::optional<std::uint64_t> generation_;
};

}  // namespace dbxcommon
