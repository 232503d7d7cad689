#pragma once
// The texts that more than one driver gives, in one place.

namespace dbxcommon {

// execute before any prepare.
inline constexpr const char* kNoStatementPrepared = "No statement has been prepared";

// A failed call of a server's client library that left no text of its own.
inline constexpr const char* kNoAnswer = "The server gave no answer";

// What a refusal says a date or a time stamp of the interface can be.
inline constexpr const char* kDateYears = "a date of the years 1 to 9999";
inline constexpr const char* kTimeStampYears = "a time stamp of the years 1 to 9999";

// Said after the engine's own words for a stopped statement ("canceling
// statement due to user request") when a cancel ended the call by shutting
// its connection down.
inline constexpr const char* kClosedAfterCancel =
    ": the server did not answer, so the connection was closed";

}  // namespace dbxcommon
