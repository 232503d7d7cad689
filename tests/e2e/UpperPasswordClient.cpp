// A stand-in for an engine's client library, for the tests of password
// copies only. It has the real library as its dependency, so every function
// the driver looks up in it is the real one, except the login: that one hands
// the real library the password in upper case (the test's server account has
// that password). The real library's own copies of the password are then told
// apart from the program's, which keep it as the program was given it.
//
// Built once for each library: IV_LIBPQ for libpq (PQconnectdbParams),
// IV_LIBMARIADB for libmariadb (mysql_real_connect), IV_LIBODBC for
// unixODBC's driver manager (SQLConnectW, whose texts are UTF-16).

#include <dlfcn.h>
#include <string.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// The real library's `name`.
void* Real(const char* library, const char* name) {
  return dlsym(dlopen(library, RTLD_LAZY | RTLD_NOLOAD), name);
}

#if defined(IV_LIBPQ) || defined(IV_LIBMARIADB)
// `password` in upper case, in `buffer`.
const char* Upper(const char* password, std::string& buffer) {
  if (password == nullptr) return nullptr;
  buffer.assign(password);
  for (char& c : buffer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return buffer.c_str();
}

void WipeText(std::string& text) {
  explicit_bzero(text.data(), text.size());
  text.clear();
}
#endif

}  // namespace

#if defined(IV_LIBPQ)
#include <libpq-fe.h>

extern "C" __attribute__((visibility("default"))) PGconn* PQconnectdbParams(
    const char* const* keywords, const char* const* values, int expandDbname) {
  using Connect = PGconn* (*)(const char* const*, const char* const*, int);
  static const auto real = reinterpret_cast<Connect>(Real("libpq.so.5", "PQconnectdbParams"));
  std::vector<const char*> changed;
  std::string upper;
  for (std::size_t i = 0; keywords[i] != nullptr; ++i)
    changed.push_back(std::string(keywords[i]) == "password" ? Upper(values[i], upper) : values[i]);
  changed.push_back(nullptr);
  PGconn* connection = real(keywords, changed.data(), expandDbname);
  WipeText(upper);
  return connection;
}
#endif

#if defined(IV_LIBMARIADB)
// The handle is opaque here, as in the driver's own declarations.
struct MYSQL;

extern "C" __attribute__((visibility("default"))) MYSQL* mysql_real_connect(
    MYSQL* mysql, const char* host, const char* user, const char* password, const char* database,
    unsigned int port, const char* socket, unsigned long flags) {
  using Connect = MYSQL* (*)(MYSQL*, const char*, const char*, const char*, const char*,
                             unsigned int, const char*, unsigned long);
  static const auto real = reinterpret_cast<Connect>(Real("libmariadb.so.3", "mysql_real_connect"));
  std::string upper;
  MYSQL* connected = real(mysql, host, user, Upper(password, upper), database, port, socket, flags);
  WipeText(upper);
  return connected;
}
#endif

#if defined(IV_LIBODBC)
// unixODBC's types, as the driver declares them: a wide character is 16 bits.
using SQLRETURN = short;
using SQLSMALLINT = short;
constexpr SQLSMALLINT kNullTerminated = -3;  // SQL_NTS

extern "C" __attribute__((visibility("default"))) SQLRETURN SQLConnectW(
    void* connection, char16_t* source, SQLSMALLINT sourceLength, char16_t* user,
    SQLSMALLINT userLength, char16_t* password, SQLSMALLINT passwordLength) {
  using Connect =
      SQLRETURN (*)(void*, char16_t*, SQLSMALLINT, char16_t*, SQLSMALLINT, char16_t*, SQLSMALLINT);
  static const auto real = reinterpret_cast<Connect>(Real("libodbc.so.2", "SQLConnectW"));
  std::u16string upper;
  if (password != nullptr) {
    upper = passwordLength == kNullTerminated
                ? std::u16string(password)
                : std::u16string(password, static_cast<std::size_t>(passwordLength));
    for (char16_t& c : upper)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  const SQLRETURN rc = real(connection, source, sourceLength, user, userLength,
                            password != nullptr ? upper.data() : nullptr, passwordLength);
  explicit_bzero(upper.data(), upper.size() * sizeof(char16_t));
  return rc;
}
#endif
