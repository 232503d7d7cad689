#include "dbxcommon/ParseNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace dbxcommon {
namespace {

template <class Number>
std::optional<Number> Parse(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
  return Parse<std::int64_t>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
  const std::optional<double> value = Parse<double>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<double> ParseFloat(std::string_view text) {
  const std::optional<float> value = Parse<float>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return static_cast<double>(*value);
}

}  // namespace dbxcommon
