/*
 * Allocates the memory a fetch writes through. The constructor makes a zeroed header, a describe
 * fills it in, and only then can Bind size the buffers from it.
 */
#include "FbOutput.h"

#include <cstring>

namespace fbdrv {
namespace {

std::size_t Units(std::size_t bytes) {
  // Rounds up: with 16-byte units, 17 bytes take 2.
  return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

}  // namespace

OutputArea::OutputArea(int columns) : columns_(columns < 1 ? 1 : columns) {
  const std::size_t bytes =
      sizeof(XSqlDa) + static_cast<std::size_t>(columns_ - 1) * sizeof(XSqlVar);
  header_ = std::make_unique<std::max_align_t[]>(Units(bytes));
  std::memset(header_.get(), 0, bytes);
  XSqlDa* da = sqlda();
  da->version = kSqldaVersion1;
  da->sqln = static_cast<std::int16_t>(columns_);
}

void OutputArea::Bind() {
  XSqlDa* da = sqlda();
  const int count = da->sqld;
  values_.clear();
  // Sized in full before the loop, as growing it later would move the indicators that sqlind
  // points to.
  indicators_.assign(static_cast<std::size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    XSqlVar& var = da->sqlvar[i];
    std::size_t bytes = static_cast<std::uint16_t>(var.sqllen);
    // The low bit of sqltype only marks a nullable column.
    if ((var.sqltype & ~1) == sqltype::kVarying) bytes += 2;
    values_.push_back(std::make_unique<std::max_align_t[]>(Units(bytes == 0 ? 1 : bytes)));
    var.sqldata = reinterpret_cast<char*>(values_.back().get());
    var.sqlind = &indicators_[static_cast<std::size_t>(i)];
  }
}

}  // namespace fbdrv
