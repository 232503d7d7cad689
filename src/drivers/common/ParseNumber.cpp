/*
 * Reads numbers from text and accepts them when the entire text is a number. The locale plays no
 * part, so the decimal sign is a point.
 */
#include "dbxcommon/ParseNumber.h"

#include <array>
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
  // from_chars skips no leading blanks and takes no plus sign. An overflow sets `error`, and "12x"
  // stops before `end`; both give nothing.
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
  return Parse<std::int64_t>(text);
}

std::optional<double> ParseDouble(std::string_view text) { return Parse<double>(text); }

std::optional<double> ParseFloat(std::string_view text) {
  const std::optional<float> value = Parse<float>(text);
  if (!value) return std::nullopt;
  return FloatAsShown(*value);
}

double FloatAsShown(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  // The float's shortest text, read as a double: 0.1f gives 0.1.
  std::array<char, 32> buffer;
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc()) return static_cast<double>(value);
  // Widening 0.1f directly would give about 0.100000001490116, digits that the float's own text
  // does not show.
  return Parse<double>(
             std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())))
      .value_or(static_cast<double>(value));
}

}  // namespace dbxcommon
