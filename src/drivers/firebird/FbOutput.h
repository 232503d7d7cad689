#pragma once
// The description of a statement's result columns (an XSQLDA) with the
// buffers a fetch fills: one value and one NULL indicator per column, owned
// here and pointed to by the description, as the engine wants them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FbApi.h"

namespace fbdrv {

class OutputArea {
 public:
  // Room for the descriptions of `columns` columns.
  explicit OutputArea(int columns);
  OutputArea(const OutputArea&) = delete;
  OutputArea& operator=(const OutputArea&) = delete;

  XSqlDa* sqlda() { return reinterpret_cast<XSqlDa*>(header_.get()); }
  int allocated() const { return columns_; }
  // The columns the statement has (after a describe).
  int count() const {
    return header_ == nullptr ? 0 : reinterpret_cast<const XSqlDa*>(header_.get())->sqld;
  }
  const XSqlVar& column(int index) const {
    return reinterpret_cast<const XSqlDa*>(header_.get())->sqlvar[index];
  }

  // Once described: gives every column its value buffer (sqllen bytes, two
  // more for a VARCHAR's length) and its indicator.
  void Bind();

 private:
  int columns_;
  std::unique_ptr<std::max_align_t[]> header_;
  std::vector<std::unique_ptr<std::max_align_t[]>> values_;
  std::vector<std::int16_t> indicators_;
};

}  // namespace fbdrv
