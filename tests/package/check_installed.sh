#!/usr/bin/env bash
# Checks the Debian package with lintian, installs it into this machine and
# tries it as a new user would: the program on the PATH, its files where the
# manual page says, the manual page and the user guide with a configuration
# for every engine, the desktop entry, icons and metainfo valid, the windows
# tied to the desktop entry, end-to-end runs of the installed program with
# the installed configuration and with the installed examples as the user
# guide says (SQLite, ODBC, and PostgreSQL and MariaDB on throwaway servers), an edited
# configuration file kept over an upgrade and a removal, and nothing left
# after a purge. Before it installs anything, it checks that every binary is
# stripped, its debug info in the issueview-dbgsym package beside it.
#
# Usage: check_installed.sh <issueview_<version>_<arch>.deb>
#   (issueview-dbgsym_<version>_<arch>.deb in the same folder)
# Needs root: it installs, upgrades, removes and purges the package
# "issueview" on this machine. Exit status: 0 passed, 1 failed, 77 skipped.
set -euo pipefail

deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing the package needs root"
  exit 77
fi

# One run at a time on this machine: dpkg has one database. Every change to it goes through
# apt-get, which waits for dpkg's lock while other work on the machine installs packages.
exec 9>/run/lock/issueview-package-check
flock 9
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@"; }

work=$(mktemp -d /tmp/iv-package-XXXXXX)
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect() { # expect <description> <command...>
  local what=$1
  shift
  if "$@" >"$work/out" 2>&1; then echo "ok: $what"; else fail "$what"; cat "$work/out"; fi
}
purge() { apt_get purge issueview >/dev/null 2>&1 || true; }
trap 'purge; rm -rf "$work"' EXIT

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
private=/usr/lib/$multiarch/issueview
version=$(dpkg-deb -f "$deb" Version)
upstream_version=${version%-*}
doc=/usr/share/doc/issueview

echo "--- lintian"
# No tag at all, down to the informational and pedantic ones (an unneeded
# section left in a binary, say), but the package's own overrides, each with
# its reason; and, named apart, none of Debian's hardening flags or of
# misspelt words in the binaries.
if command -v lintian >/dev/null; then
  lintian --pedantic --display-info --info --fail-on error,warning,info,pedantic --tag-display-limit 0 "$deb" \
    >"$work/lintian" 2>&1 &&
    echo "ok: lintian --pedantic --display-info: no tag but the package's overrides" ||
    { fail "lintian --pedantic --display-info: tags"; cat "$work/lintian"; }
  expect "lintian: hardening flags and spelling" \
    sh -c "! grep -E ': (hardening-no-[a-z-]+|spelling-error-in-binary) ' '$work/lintian'"
  grep -v "^running with root privileges" "$work/lintian" || true
else
  fail "lintian is not installed (Debian: lintian)"
fi

echo "--- stripped, the debug symbols beside it"
# Every ELF file of the package is stripped of its symbols, debug info and
# the compiler's notes; its debug info is in issueview-dbgsym, beside the
# package, under the build ID that the debugger looks it up by.
dbgsym=$(dirname "$deb")/issueview-dbgsym_${version}_$(dpkg-deb -f "$deb" Architecture).deb
dpkg-deb -x "$deb" "$work/tree"
if [ -f "$dbgsym" ]; then dpkg-deb -x "$dbgsym" "$work/dbgsym"; else fail "no $dbgsym"; fi
while IFS= read -r -d "" -u 3 file; do
  readelf -h "$file" >/dev/null 2>&1 || continue
  name=${file#"$work/tree"}
  echo "$name" >>"$work/elves"
  expect "$name: no symbol table, debug info or .comment" \
    sh -c "! readelf -SW '$file' | grep -E ' \.(symtab|debug_[a-z]+|comment) '"
  id=$(readelf -n "$file" | awk '/Build ID:/ { print $3 }')
  expect "$name: its debug info in issueview-dbgsym (build ID ${id:-none})" \
    sh -c "[ -n '$id' ] && readelf -SW '$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug' | grep -q ' \.debug_info '"
done 3< <(find "$work/tree" -type f -print0)
expect "the program and the SQLite driver among them" \
  sh -c "grep -qx '$private/issueview' '$work/elves' && grep -qx '$private/libdbxsqlite.so' '$work/elves'"

purge
echo "--- install $deb"
apt_get install "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install"; exit 1; }

echo "--- files"
expect "issueview on the PATH is /usr/bin/issueview" \
  test "$(command -v issueview)" = /usr/bin/issueview
expect "/usr/bin/issueview leads to the program in $private" \
  test "$(readlink -f /usr/bin/issueview)" = "$private/issueview"
for file in dbxconnections.ini dbxdrivers.ini; do
  expect "$file beside the program is /etc/issueview/$file" \
    test "$(readlink -f "$private/$file")" = "/etc/issueview/$file"
  expect "/etc/issueview/$file is a conffile" \
    grep -qx " /etc/issueview/$file [0-9a-f]*" <(dpkg-query -W -f='${Conffiles}\n' issueview)
done
expect "demo.db beside the program is the installed demo database" \
  test "$(readlink -f "$private/demo.db")" = /usr/share/issueview/demo.db
# Every driver library built is in the package, in the private folder.
for driver in $(dpkg -L issueview | grep -E '/libdbx[a-z]+\.so$'); do
  expect "driver $(basename "$driver") in $private" test "$(dirname "$driver")" = "$private"
done
expect "the SQLite driver is installed" test -f "$private/libdbxsqlite.so"
expect "the MariaDB/MySQL driver is installed" test -f "$private/libdbxmysql.so"
expect "the Firebird driver is installed" test -f "$private/libdbxfb.so"
expect "Qt's Wayland platform plugin is installed" \
  test -f "/usr/lib/$multiarch/qt6/plugins/platforms/libqwayland-generic.so"

echo "--- command line and manual page"
expect "issueview --version" test "$(issueview --version)" = "issueview $upstream_version"
expect "issueview -V" test "$(issueview -V)" = "issueview $upstream_version"
expect "issueview -h" sh -c 'issueview -h | grep -q "^Usage: issueview "'
expect "issueview --help" sh -c 'issueview --help | grep -q "^Usage: issueview "'
expect "man finds issueview(1)" test "$(man -w issueview)" = /usr/share/man/man1/issueview.1.gz
# The installed page itself is formatted (-l): a formatted copy that man-db
# cached from an earlier install may be newer than the page, whose time is
# the package's, and man would show that copy.
page=/usr/share/man/man1/issueview.1.gz
expect "the manual page formats without warnings" \
  sh -c "[ -z \"\$(MANWIDTH=80 man --warnings -l $page 2>&1 >/dev/null)\" ]"
MANWIDTH=80 man -l "$page" >"$work/man.txt" 2>/dev/null || true
for part in EXAMPLES ENVIRONMENT "EXIT STATUS" CONFIGURATION ISSUEVIEW_TRACE XDG_CONFIG_HOME PGHOST ODBCINI \
  DriverName=SQLite DriverName=PostgreSQL DriverName=MySQL DriverName=Firebird DriverName=ODBC HostName StepAPI=1 "-V, --version"; do
  expect "the manual page shows $part" grep -q -- "$part" "$work/man.txt"
done

echo "--- documentation"
for file in copyright changelog.Debian.gz user-guide.md.gz examples/registry.reg \
  examples/sqlite/dbxconnections.ini examples/postgresql/dbxconnections.ini \
  examples/mysql/dbxconnections.ini examples/firebird/dbxconnections.ini \
  examples/odbc/dbxconnections.ini examples/odbc/odbc.ini; do
  expect "$doc/$file" test -f "$doc/$file"
done
expect "the licence is MIT (Expat) in copyright" grep -q "^License: Expat" "$doc/copyright"
expect "changelog.Debian.gz names this version" \
  sh -c "zcat '$doc/changelog.Debian.gz' | head -n 1 | grep -qF '($version)'"
zcat "$doc/user-guide.md.gz" >"$work/guide.md"
for part in DriverName=SQLite DriverName=PostgreSQL DriverName=MySQL DriverName=Firebird DriverName=ODBC target_session_attrs StepAPI=1 \
  registry.reg MariaDB; do
  expect "the user guide shows $part" grep -q -- "$part" "$work/guide.md"
done

echo "--- desktop integration"
expect "desktop entry valid" desktop-file-validate /usr/share/applications/issueview.desktop
expect "the windows carry the desktop entry's id (WM_CLASS, StartupWMClass, Wayland app_id)" \
  /usr/bin/python3 "$here/../e2e/run_e2e.py" --deploy "$private" \
  --desktop-file /usr/share/applications/issueview.desktop desktop_identity
expect "metainfo valid" appstreamcli validate --no-net /usr/share/metainfo/org.issueview.issueview.metainfo.xml
expect "scalable icon" grep -q "<svg" /usr/share/icons/hicolor/scalable/apps/issueview.svg
for size in 16 22 24 32 48 64 128 256; do
  expect "${size}x$size icon" sh -c \
    "file -b /usr/share/icons/hicolor/${size}x$size/apps/issueview.png | grep -q 'PNG image data, $size x $size'"
done

echo "--- the installed program, end to end"
e2e=("$here/../e2e/run_e2e.py" --deploy /usr/bin installed)
expect "Button1 then Button2 show the demo value" /usr/bin/python3 "${e2e[@]}"

# The installed examples, as the user guide says, each for the one user;
# the installed configuration is edited first (below), so that the value
# can only come through the user's own configuration folder.
# Starts the throwaway server of support script SCRIPT in folder DIR and sets
# the variable VAR to its env file, left empty (a failure counted, with the
# server's log) when it does not start.
start_server() {  # VAR SCRIPT DIR NAME
  local -n env_file=$1
  env_file=
  mkdir -p "$3"
  if "$here/../support/$2" start "$3" >"$3.log" 2>&1; then
    env_file=$3/env
  else
    fail "the $4 test server did not start"
    cat "$3.log"
  fi
}
pg_dir=$work/pg
maria_dir=$work/mariadb
start_server pg_env pg_server.sh "$pg_dir" PostgreSQL
start_server maria_env mariadb_server.sh "$maria_dir" MariaDB
trap '"$here/../support/pg_server.sh" stop "$pg_dir" >/dev/null 2>&1 || true
"$here/../support/mariadb_server.sh" stop "$maria_dir" >/dev/null 2>&1 || true
purge; rm -rf "$work"' EXIT

# An edited configuration file changes what Button1 connects to...
mkdir -p /var/tmp/issueview-check
sqlite3 /var/tmp/issueview-check/edited.db \
  "CREATE TABLE zorud21 (ISSUE_DATA VARCHAR(40)); INSERT INTO zorud21 VALUES ('edited configuration');"
sed -i 's|^Database=.*|Database=/var/tmp/issueview-check/edited.db|' /etc/issueview/dbxconnections.ini
edited=$(sha256sum /etc/issueview/dbxconnections.ini)
expect "the edited dbxconnections.ini is used" \
  /usr/bin/python3 "${e2e[@]::${#e2e[@]}-1}" --value "edited configuration" installed
for engine in sqlite odbc postgresql mysql; do
  expect "the installed example for $engine, as the user guide says" \
    /usr/bin/python3 "${e2e[@]::${#e2e[@]}-1}" --examples "$doc/examples" --pg-env "$pg_env" \
    --mariadb-env "$maria_env" "installed_examples.$engine"
done

# ... and is kept over an upgrade, while the package's other files are replaced.
echo "--- upgrade"
dpkg-deb -R "$deb" "$work/next"
sed -i "s/^Version: .*/Version: $version+check1/" "$work/next/DEBIAN/control"
dpkg-deb -b --root-owner-group "$work/next" "$work/next.deb" >/dev/null
expect "upgrade to $version+check1" apt_get install "$work/next.deb"
expect "the edited dbxconnections.ini is kept" test "$(sha256sum /etc/issueview/dbxconnections.ini)" = "$edited"
expect "no copy of the package's dbxconnections.ini is left beside it" \
  sh -c '! ls /etc/issueview/*.dpkg-* 2>/dev/null'

echo "--- remove"
expect "apt-get remove" apt_get remove issueview
for gone in /usr/bin/issueview "$private" /usr/share/issueview /usr/share/man/man1/issueview.1.gz "$doc" \
  /usr/share/applications/issueview.desktop /usr/share/metainfo/org.issueview.issueview.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/issueview.png; do
  expect "removed: $gone" test ! -e "$gone"
done
expect "the edited dbxconnections.ini is left" test "$(sha256sum /etc/issueview/dbxconnections.ini)" = "$edited"

echo "--- purge"
expect "apt-get purge" apt_get purge issueview
expect "purged: /etc/issueview" test ! -e /etc/issueview
rm -rf /var/tmp/issueview-check

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "passed: the package installs, runs, upgrades, is removed and purged"
