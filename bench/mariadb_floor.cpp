// The least libmariadb program doing the query command's work: log in, run
// the statement and give its result up unread, run it again, read the first
// row, print the length of its ISSUE_DATA, and give that result up too. A
// streamed result cannot be freed before its end without waiting for every
// row left; so each is given up as the driver does: read on as far as its
// rows have come (the non-blocking fetch), and when its end is not among
// them, mariadb_cancel, close with a reset, and a new login for the next
// statement. The
// floor the driver is measured against. The few functions are declared from
// the library's documentation; the reset is the driver base's one
// setsockopt.
//
// Built with IV_BENCH_FLOOR_LOADED (mariadb_floor_loaded), the same program is
// loaded as the query command must be: the C++ runtime linked, the client
// library opened at run time as the driver opens it (lazily bound, its
// symbols local) and each function looked up by name once. The query command
// against it is what the query command itself costs.
//
// With --rounds the program stays up and does the work once per line read
// (Rounds.h), beside the query command doing the same in a running program.
// With --read-only each statement's packet also carries the driver's session
// setting before it (a multi-statement login, the setting's result read
// past): what keeping the session read-only costs the least program.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef IV_BENCH_FLOOR_LOADED
#include <dlfcn.h>
#endif

#include "Rounds.h"
#include "dbxcommon/SocketOptions.h"

extern "C" {
struct MYSQL;
struct MYSQL_RES;
MYSQL* mysql_init(MYSQL*);
int mysql_options(MYSQL*, int, const void*);
char mysql_ssl_set(MYSQL*, const char*, const char*, const char*, const char*, const char*);
MYSQL* mysql_real_connect(MYSQL*, const char*, const char*, const char*, const char*, unsigned,
                          const char*, unsigned long);
int mysql_next_result(MYSQL*);
int mysql_real_query(MYSQL*, const char*, unsigned long);
MYSQL_RES* mysql_use_result(MYSQL*);
char** mysql_fetch_row(MYSQL_RES*);
int mysql_fetch_row_start(char***, MYSQL_RES*);
int mysql_fetch_row_cont(char***, MYSQL_RES*, int);
unsigned mysql_errno(MYSQL*);
dbxcommon::ClientSocket mysql_get_socket(MYSQL*);
unsigned long* mysql_fetch_lengths(MYSQL_RES*);
void mysql_free_result(MYSQL_RES*);
int mariadb_cancel(MYSQL*);
void mysql_close(MYSQL*);
const char* mysql_error(MYSQL*);
}

#ifdef IV_BENCH_FLOOR_LOADED
namespace {

void* ClientLibrary() {
  static void* const library = [] {
    void* opened = dlopen("libmariadb.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (opened == nullptr) {
      std::fprintf(stderr, "%s\n", dlerror());
      std::exit(1);
    }
    return opened;
  }();
  return library;
}

void* Function(const char* name) {
  void* function = dlsym(ClientLibrary(), name);
  if (function == nullptr) {
    std::fprintf(stderr, "%s: not in the client library\n", name);
    std::exit(1);
  }
  return function;
}

}  // namespace

// The declared function's type; its address looked up at its first call.
#define CALL(name)                                                                   \
  ([] {                                                                              \
    static const auto function = reinterpret_cast<decltype(&name)>(Function(#name)); \
    return function;                                                                 \
  }())
#else
#define CALL(name) name
#endif

namespace {

constexpr int kSetCharsetName = 7;                     // MYSQL_SET_CHARSET_NAME
constexpr int kNonBlock = 6000;                        // MYSQL_OPT_NONBLOCK
constexpr unsigned long kMultiStatements = 1UL << 16;  // CLIENT_MULTI_STATEMENTS
const char* const kQuery = "select * from zorud21";
const char* const kReadOnlyQuery =
    "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED, READ ONLY; "
    "select * from zorud21";
bool readOnly = false;

MYSQL* LogIn(const char* host, unsigned port, const char* database) {
  MYSQL* mysql = CALL(mysql_init)(nullptr);
  CALL(mysql_options)(mysql, kSetCharsetName, "utf8mb4");
  CALL(mysql_options)(mysql, kNonBlock, nullptr);
  // TLS when the server offers it, as the driver asks for it.
  CALL(mysql_ssl_set)(mysql, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (CALL(mysql_real_connect)(mysql, host, std::getenv("MARIADB_USER"),
                               std::getenv("MARIADB_PASSWORD"), database, port, nullptr,
                               readOnly ? kMultiStatements : 0) == nullptr) {
    std::fprintf(stderr, "%s\n", CALL(mysql_error)(mysql));
    std::exit(1);
  }
  return mysql;
}

MYSQL_RES* Run(MYSQL* mysql) {
  MYSQL_RES* result = nullptr;
  const char* const query = readOnly ? kReadOnlyQuery : kQuery;
  if (CALL(mysql_real_query)(mysql, query, std::strlen(query)) != 0 ||
      (readOnly && CALL(mysql_next_result)(mysql) != 0) ||
      (result = CALL(mysql_use_result)(mysql)) == nullptr) {
    std::fprintf(stderr, "%s\n", CALL(mysql_error)(mysql));
    std::exit(1);
  }
  return result;
}

// True when the connection goes on; else it is closed with a reset, so that
// the server's next write fails at once.
bool GiveUp(MYSQL* mysql, MYSQL_RES* result) {
  const auto socket = static_cast<dbxcommon::Socket>(CALL(mysql_get_socket)(mysql));
  int waiting = 0;
  for (int rows = 0; rows < 1024; ++rows) {  // as many as the driver reads
    char** row = nullptr;
    waiting = CALL(mysql_fetch_row_start)(&row, result);
    if (waiting != 0) break;
    if (row == nullptr) {
      if (CALL(mysql_errno)(mysql) != 0) break;
      CALL(mysql_free_result)(result);
      return true;
    }
  }
  dbxcommon::ResetOnClose(socket);
  CALL(mariadb_cancel)(mysql);
  if (waiting != 0) {
    char** row = nullptr;
    CALL(mysql_fetch_row_cont)(&row, result, waiting);
  }
  CALL(mysql_free_result)(result);
  CALL(mysql_close)(mysql);
  return false;
}

// The work of one query command; returns the value's length.
std::size_t Work(const char* host, unsigned port, const char* database) {
  MYSQL* mysql = LogIn(host, port, database);
  if (!GiveUp(mysql, Run(mysql))) mysql = LogIn(host, port, database);
  MYSQL_RES* result = Run(mysql);
  char** row = CALL(mysql_fetch_row)(result);
  const std::size_t length =
      row != nullptr && row[1] != nullptr ? CALL(mysql_fetch_lengths)(result)[1] : 0;
  if (GiveUp(mysql, result)) CALL(mysql_close)(mysql);
  return length;
}

}  // namespace

int main(int argc, char** argv) {
  bool rounds = false;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strcmp(argv[first], "--rounds") == 0) {
      rounds = true;
    } else if (std::strcmp(argv[first], "--read-only") == 0) {
      readOnly = true;
    } else {
      break;
    }
  }
  if (argc - first != 3) {
    std::fprintf(stderr, "usage: %s [--rounds] [--read-only] HOST PORT DATABASE\n", argv[0]);
    return 2;
  }
  const char* host = argv[argc - 3];
  const unsigned port = static_cast<unsigned>(std::atoi(argv[argc - 2]));
  const char* database = argv[argc - 1];
  if (rounds)
    iv::bench::ServeRounds([&] { return Work(host, port, database); });
  else
    std::printf("%zu\n", Work(host, port, database));
  return 0;
}
