#pragma once
// The owner of one handle of a client library, beside its use: it gives the
// handle back through the library's function table when reset or
// destroyed, so no driver frees a handle by hand. `Free` is the member of
// the table `Api` that gives a `Handle*` back:
//
//   using ResultOwner = dbxcommon::HandleOwner<MysqlApi, MYSQL_RES, &MysqlApi::freeResult>;

#include <utility>

namespace dbxcommon {

template <class Api, class Handle, auto Free>
class HandleOwner {
 public:
  explicit HandleOwner(const Api& api, Handle* handle = nullptr) : api_(&api), handle_(handle) {}
  ~HandleOwner() { reset(); }
  HandleOwner(HandleOwner&& other) noexcept
      : api_(other.api_), handle_(std::exchange(other.handle_, nullptr)) {}
  HandleOwner& operator=(HandleOwner&& other) noexcept {
    std::swap(api_, other.api_);
    std::swap(handle_, other.handle_);
    return *this;
  }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;

  Handle* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Gives the handle held back, and holds `handle` from now on.
  void reset(Handle* handle = nullptr) {
    Handle* old = std::exchange(handle_, handle);
    if (old != nullptr) (api_->*Free)(old);
  }

 private:
  const Api* api_;
  Handle* handle_;
};

}  // namespace dbxcommon
