#pragma once
// The grammar of an ODBC connection string: attributes "name=value"
// separated by ";", a value in braces when it holds ";" or braces; the
// login put into a string, and the data source a string names.

#include <string>
#include <string_view>

namespace odbcdrv {

// True when `database` is a whole connection string ("DSN=x;UID=y",
// "DRIVER={...};SERVER=..."), false when it is a data source name.
bool IsConnectionString(std::string_view database);

// `value` as an attribute value of a connection string: in braces, a "}"
// doubled, so that ";" "=" and braces in it stay part of the value.
std::string BraceQuoted(std::string_view value);

// `value` as an attribute value of a connection string: as it is when it
// holds none of ";", "{", "}" and no blank at either end (some drivers, such
// as psqlODBC, take braces literally); else BraceQuoted.
std::string AttributeValue(std::string_view value);

// What is wrong with the braces of the connection string `connection`, in
// words; empty when they balance. A value that starts with "{" runs to the
// "}" that closes it ("}}" inside stands for one "}"); a "{" that nothing
// closes would swallow the rest of the string, the login with it, into one
// value, and text after a closing "}" before the next ";" belongs to no
// value.
std::string ConnectionStringFault(std::string_view connection);

// The attribute names of a login in a connection string: the ODBC names UID
// and PWD, and the names that drivers also take for them (User, UserName;
// Password), in any letter case.
bool IsUserKeyword(std::string_view keyword);
bool IsPasswordKeyword(std::string_view keyword);

// True when the connection string (one without a brace fault) holds a
// password attribute with a value.
bool HoldsPassword(std::string_view connection);

// `connection` (one without a brace fault) with the login: `user`, when not
// empty, as UID in place of every user attribute of the string, `password`,
// when not empty, as PWD in place of every password attribute, each by
// AttributeValue. So a login that is given wins over the string's own, and
// an empty one leaves the string's. The result holds the password: it is
// handed to the driver manager and never shown; it is made without
// reallocating, so that no freed copy of the password is left behind.
std::string WithLogin(std::string_view connection, std::string_view user,
                      std::string_view password);

// The data source that `database` names: the name itself, or the value of a
// connection string's DSN attribute (its braces taken off); empty when a
// connection string has none.
std::string DataSourceOf(std::string_view database);

}  // namespace odbcdrv
