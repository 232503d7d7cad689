#pragma once
// Owners of ODBC's handles. Each handle holds the one it was allocated on
// (a statement its connection, a connection its environment), so a handle
// is freed only after every handle made on it, whatever order the driver's
// objects are released in. A connection that logged in is disconnected
// before it is freed.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "OdbcApi.h"
#include "OdbcText.h"

namespace odbcdrv {

class OdbcHandle {
 public:
  // Takes `handle`, of ODBC handle type `type`, allocated on `parent`'s.
  OdbcHandle(const OdbcApi& api, SQLSMALLINT type, SQLHANDLE handle,
             std::shared_ptr<OdbcHandle> parent);
  ~OdbcHandle();
  OdbcHandle(const OdbcHandle&) = delete;
  OdbcHandle& operator=(const OdbcHandle&) = delete;

  // Allocates a handle of `type` on `parent` (null for an environment);
  // null on failure, with *problem the parent's diagnostics.
  static std::shared_ptr<OdbcHandle> Allocate(const OdbcApi& api, SQLSMALLINT type,
                                              std::shared_ptr<OdbcHandle> parent,
                                              std::string* problem);

  const OdbcApi& api() const { return api_; }
  SQLHANDLE handle() const { return handle_; }

  // A connection handle that logged in: disconnected before it is freed.
  void SetLoggedIn() { loggedIn_ = true; }

  // Every diagnostic record of this handle as one text (DiagnosticText, an
  // IM002 naming `dataSource`); `fallback` when it has none.
  std::string Diagnostics(std::string_view fallback, std::string_view dataSource = {}) const;

  // A connection handle: SQLCancel on each of its live statements, from any
  // thread; a statement is freed only once no cancel is on it.
  void CancelStatements();

  // Counts the runs of a statement: a cursor belongs to one run and is stale
  // once the statement has been run again or closed.
  std::uint64_t run() const { return run_; }
  void StartRun() { ++run_; }

 private:
  const OdbcApi& api_;
  SQLSMALLINT type_;
  SQLHANDLE handle_;
  std::shared_ptr<OdbcHandle> parent_;
  bool loggedIn_ = false;
  std::uint64_t run_ = 0;
  // A connection's live statements, for the cancel.
  std::mutex statementsMutex_;
  std::vector<SQLHANDLE> statements_;
};

// Text for the wide-character calls; valid while `text` lives.
inline SQLWCHAR* WideText(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

}  // namespace odbcdrv
