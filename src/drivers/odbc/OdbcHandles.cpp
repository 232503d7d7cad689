/*
 * Keeps each ODBC handle alive while something depends on it and frees it in the order ODBC
 * demands. Allocate asks the driver manager for a handle and wraps it in a shared object that
 * holds its parent. A statement also enters its raw handle in the parent's list, which
 * CancelStatements walks; the parent's mutex guards that list. Diagnostics must be read before
 * another call on the same handle replaces the records.
 */
#include "OdbcHandles.h"

#include <vector>

#include "OdbcDiagnostics.h"

namespace odbcdrv {

OdbcHandle::OdbcHandle(const OdbcApi& api, SQLSMALLINT type, SQLHANDLE handle,
                       std::shared_ptr<OdbcHandle> parent)
    : api_(api), type_(type), handle_(handle), parent_(std::move(parent)) {
  if (type_ == SQL_HANDLE_STMT && parent_ != nullptr) {
    const std::lock_guard<std::mutex> lock(parent_->statementsMutex_);
    parent_->statements_.push_back(handle_);
  }
}

OdbcHandle::~OdbcHandle() {
  if (type_ == SQL_HANDLE_STMT && parent_ != nullptr) {
    const std::lock_guard<std::mutex> lock(parent_->statementsMutex_);
    // Taking the handle off the list needs the lock that CancelStatements holds for its whole
    // walk, so the free below waits for a running cancel.
    std::erase(parent_->statements_, handle_);
  }
  if (loggedIn_) api_.Disconnect(handle_);
  // parent_ is released only after this body ends, so the parent's handle outlives this one.
  api_.FreeHandle(type_, handle_);
}

void OdbcHandle::CancelStatements() {
  // A statement with nothing under way is left as it is (ODBC 3).
  const std::lock_guard<std::mutex> lock(statementsMutex_);
  for (SQLHANDLE statement : statements_) api_.Cancel(statement);
}

std::shared_ptr<OdbcHandle> OdbcHandle::Allocate(const OdbcApi& api, SQLSMALLINT type,
                                                 std::shared_ptr<OdbcHandle> parent,
                                                 std::string* problem) {
  SQLHANDLE handle = SQL_NULL_HANDLE;
  const SQLHANDLE on = parent != nullptr ? parent->handle() : SQL_NULL_HANDLE;
  const SQLRETURN rc = api.AllocHandle(type, on, &handle);
  if (!Succeeded(rc)) {
    *problem = parent != nullptr ? parent->Diagnostics("The driver manager refused a new handle")
                                 : "The driver manager refused a new environment handle";
    return nullptr;
  }
  return std::make_shared<OdbcHandle>(api, type, handle, std::move(parent));
}

std::string OdbcHandle::Diagnostics(std::string_view fallback, std::string_view dataSource) const {
  std::vector<Diagnostic> records;
  for (SQLSMALLINT number = 1;; ++number) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::u16string message(512, u'\0');
    SQLSMALLINT length = 0;
    SQLRETURN rc = api_.GetDiagRec(type_, handle_, number, state, &native, WideText(message),
                                   static_cast<SQLSMALLINT>(message.size()), &length);
    // The length leaves out the terminator, so 512 already means a cut in a buffer of 512; a
    // message of 600 gets 601 units.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
      // The message was cut: ask again with room for all of it.
      message.assign(static_cast<std::size_t>(length) + 1, u'\0');
      rc = api_.GetDiagRec(type_, handle_, number, state, &native, WideText(message),
                           static_cast<SQLSMALLINT>(message.size()), &length);
    }
    // The first number without a record ends the loop; records already read are kept.
    if (!Succeeded(rc)) break;
    message.resize(std::min<std::size_t>(static_cast<std::size_t>(length), message.size()));
    records.push_back(
        Diagnostic{Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(state), 5)),
                   native, Utf16ToUtf8(message)});
  }
  return DiagnosticText(records, fallback, dataSource);
}

}  // namespace odbcdrv
