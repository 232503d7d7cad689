// The least libfbclient program doing the query command's work: attach (the
// login, UTF8 and the connect timeout in the parameter block), run the
// statement in a read-only read-committed transaction and give its result
// up unread (close the cursor, commit), run it again, fetch the first row,
// print the length of its ISSUE_DATA, give that result up too and detach.
// A Firebird cursor fetches rows in batches as they are asked for: closing
// it early leaves the server nothing more to do. The floor the driver is
// measured against. The client library is opened at run time as the driver
// opens it (lazily bound, its symbols local) and each function looked up by
// name once; the few functions and the layout of the statement's
// description are declared from Firebird's public API documentation.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Status = std::intptr_t;
using Handle = unsigned int;  // FB_API_HANDLE on a 64-bit system

struct XSqlVar {
  std::int16_t sqltype, sqlscale, sqlsubtype, sqllen;
  char* sqldata;
  std::int16_t* sqlind;
  std::int16_t sqlname_length;
  char sqlname[32];
  std::int16_t relname_length;
  char relname[32];
  std::int16_t ownname_length;
  char ownname[32];
  std::int16_t aliasname_length;
  char aliasname[32];
};

struct XSqlDa {
  std::int16_t version;
  char sqldaid[8];
  std::int32_t sqldabc;
  std::int16_t sqln, sqld;
  XSqlVar sqlvar[1];
};

using Attach = Status (*)(Status*, short, const char*, Handle*, short, const char*);
using Detach = Status (*)(Status*, Handle*);
using Start = Status (*)(Status*, Handle*, short, ...);
using EndTransaction = Status (*)(Status*, Handle*);
using Allocate = Status (*)(Status*, Handle*, Handle*);
using Prepare = Status (*)(Status*, Handle*, Handle*, unsigned short, const char*, unsigned short,
                           XSqlDa*);
using Info = Status (*)(Status*, Handle*, short, const char*, short, char*);
using Execute = Status (*)(Status*, Handle*, Handle*, unsigned short, const XSqlDa*);
using Fetch = Status (*)(Status*, Handle*, unsigned short, const XSqlDa*);
using Free = Status (*)(Status*, Handle*, unsigned short);
using Interpret = std::int32_t (*)(char*, unsigned int, const Status**);

void* Function(const char* name) {
  static void* const library = [] {
    void* opened = dlopen("libfbclient.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (opened == nullptr) {
      std::fprintf(stderr, "%s\n", dlerror());
      std::exit(1);
    }
    return opened;
  }();
  void* function = dlsym(library, name);
  if (function == nullptr) {
    std::fprintf(stderr, "%s: not in the client library\n", name);
    std::exit(1);
  }
  return function;
}

#define CALL(type, name)                                                  \
  ([] {                                                                   \
    static const auto function = reinterpret_cast<type>(Function(#name)); \
    return function;                                                      \
  }())

constexpr unsigned short kDialect3 = 3;
constexpr unsigned short kVersion1 = 1;
constexpr unsigned short kClose = 1;
constexpr int kColumns = 20;  // the descriptions made room for at once
const char* const kQuery = "select * from zorud21";

Status status[20];

void Check(Status failed) {
  if (failed == 0) return;
  char text[512];
  const Status* vector = status;
  while (CALL(Interpret, fb_interpret)(text, sizeof text, &vector) > 0) {
    std::fprintf(stderr, "%s\n", text);
  }
  std::exit(1);
}

void Cluster(std::string& block, char tag, const std::string& value) {
  block += tag;
  block += static_cast<char>(value.size());
  block += value;
}

Handle AttachDatabase(const char* database) {
  std::string dpb(1, 1);  // isc_dpb_version1
  const char* user = std::getenv("FB_USER");
  const char* password = std::getenv("FB_PASSWORD");
  if (user != nullptr) Cluster(dpb, 28, user);          // isc_dpb_user_name
  if (password != nullptr) Cluster(dpb, 29, password);  // isc_dpb_password
  Cluster(dpb, 48, "UTF8");                             // isc_dpb_lc_ctype
  Cluster(dpb, 77, "");                                 // isc_dpb_utf8_filename
  Cluster(dpb, 57, std::string("\x1e\0\0\0", 4));       // isc_dpb_connect_timeout 30 s
  Handle db = 0;
  Check(CALL(Attach, isc_attach_database)(status, static_cast<short>(std::strlen(database)),
                                          database, &db, static_cast<short>(dpb.size()),
                                          dpb.data()));
  return db;
}

struct Output {
  XSqlDa* sqlda;
  std::string buffer;
};

// Starts the transaction, prepares (describing up to kColumns columns) and
// executes the statement; binds each column's value to room in `out`.
void Run(Handle* db, Handle* transaction, Handle* statement, Output* out) {
  static const char tpb[] = {3, 8, 15, 17};  // version3, read, read_committed, rec_version
  Check(CALL(Start, isc_start_transaction)(status, transaction, 1, db, sizeof tpb, tpb));
  if (*statement == 0) Check(CALL(Allocate, isc_dsql_allocate_statement)(status, db, statement));
  out->sqlda->version = kVersion1;
  out->sqlda->sqln = kColumns;
  Check(CALL(Prepare, isc_dsql_prepare)(status, transaction, statement,
                                        static_cast<unsigned short>(std::strlen(kQuery)), kQuery,
                                        kDialect3, out->sqlda));
  if (out->sqlda->sqld > kColumns) {
    std::fprintf(stderr, "more than %d columns\n", kColumns);
    std::exit(1);
  }
  static const char items[] = {21};  // isc_info_sql_stmt_type
  char answer[16];
  Check(
      CALL(Info, isc_dsql_sql_info)(status, statement, sizeof items, items, sizeof answer, answer));
  std::size_t size = 0;
  for (int i = 0; i < out->sqlda->sqld; ++i) {
    size += (static_cast<std::size_t>(out->sqlda->sqlvar[i].sqllen) + 2 + 7) / 8 * 8 + 8;
  }
  out->buffer.assign(size, '\0');
  char* at = out->buffer.data();
  for (int i = 0; i < out->sqlda->sqld; ++i) {
    XSqlVar& column = out->sqlda->sqlvar[i];
    column.sqldata = at;
    at += (static_cast<std::size_t>(column.sqllen) + 2 + 7) / 8 * 8;
    column.sqlind = reinterpret_cast<std::int16_t*>(at);
    at += 8;
  }
  Check(CALL(Execute, isc_dsql_execute)(status, transaction, statement, kVersion1, nullptr));
}

void GiveUp(Handle* transaction, Handle* statement) {
  Check(CALL(Free, isc_dsql_free_statement)(status, statement, kClose));
  Check(CALL(EndTransaction, isc_commit_transaction)(status, transaction));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
    return 2;
  }
  std::string room(sizeof(XSqlDa) + (kColumns - 1) * sizeof(XSqlVar), '\0');
  Output out{reinterpret_cast<XSqlDa*>(room.data()), {}};
  Handle db = AttachDatabase(argv[1]);
  Handle transaction = 0;
  Handle statement = 0;
  Run(&db, &transaction, &statement, &out);
  GiveUp(&transaction, &statement);
  Run(&db, &transaction, &statement, &out);
  std::size_t length = 0;
  const Status fetched = CALL(Fetch, isc_dsql_fetch)(status, &statement, kVersion1, out.sqlda);
  if (fetched != 0 && fetched != 100) Check(fetched);
  for (int i = 0; fetched == 0 && i < out.sqlda->sqld; ++i) {
    const XSqlVar& column = out.sqlda->sqlvar[i];
    if (column.aliasname_length != 10 || std::strncmp(column.aliasname, "ISSUE_DATA", 10) != 0 ||
        *column.sqlind < 0) {
      continue;
    }
    // A VARCHAR: a 2-byte length, then the bytes.
    std::int16_t bytes = 0;
    std::memcpy(&bytes, column.sqldata, sizeof bytes);
    length = static_cast<std::size_t>(bytes);
  }
  std::printf("%zu\n", length);
  GiveUp(&transaction, &statement);
  Check(CALL(Detach, isc_detach_database)(status, &db));
  return 0;
}
