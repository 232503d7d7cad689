/*
 * Writes trace lines for repeated facts, failures and timed statements. Repeated facts are
 * compared with the last line of their topic. Failures take their text from the exception being
 * handled, so TraceFailure and Failed need an active catch block. A TraceStatement writes one line
 * at most: whichever of Succeeded and Failed comes first sets written_.
 */
#include "platform/Trace.h"

#include <cstdlib>
#include <iomanip>
#include <map>
#include <new>

#include "core/Errors.h"

namespace iv {

void WriteTraceLineOnChange(std::string_view topic, const std::string& line) {
  // Never destroyed, so tracing still works while static objects are torn down.
  static auto& last = *new std::map<std::string, std::string, std::less<>>;
  const auto it = last.find(topic);
  if (it != last.end() && it->second == line) return;
  last.insert_or_assign(std::string(topic), line);
  WriteTraceLine(line);
}

std::string HandledErrorText() {
  try {
    // Rethrows the current exception to sort it by type; with none being handled this would end
    // the program.
    throw;
  } catch (const Exception& e) {
    return ErrorDisplayText(e.Message());
  } catch (const std::bad_alloc&) {
    return ErrorDisplayText(EOutOfMemory().Message());
  } catch (...) {
    return {};
  }
}

void TraceFailure(std::string_view step) {
  if (Tracing()) Trace(step, " failed: ", HandledErrorText());
}

TraceStatement::TraceStatement(std::string_view step, std::string_view sql)
    : step_(step), sql_(sql), tracing_(Tracing()) {
  if (tracing_) answered_ = started_ = std::chrono::steady_clock::now();
}

void TraceStatement::Answered() {
  // Equal times mean no answer yet, so a later call does not move the time taken first.
  if (tracing_ && answered_ == started_) answered_ = std::chrono::steady_clock::now();
}

void TraceStatement::Succeeded(std::string_view outcome) {
  if (!tracing_ || written_) return;
  written_ = true;
  // Takes the time now if the caller has not done so.
  Answered();
  const std::chrono::duration<double, std::milli> took = answered_ - started_;
  Trace(step_, ": \"", sql_, "\" ran in ", std::fixed, std::setprecision(3), took.count(), " ms",
        outcome);
}

void TraceStatement::Failed() {
  if (!tracing_ || written_) return;
  written_ = true;
  Trace(step_, ": \"", sql_, "\" failed: ", HandledErrorText());
}

}  // namespace iv
