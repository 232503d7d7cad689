#!/usr/bin/env bash
# What debian/ states that the rest of the tree states too: the changelog's
# version is the project's, the copyright's licence text is LICENSE's, and
# each lintian override follows the comment that gives its reason.
# Usage: debian_folder.sh <source folder> <project version>
set -uo pipefail
debian=$1/debian
status=0
fail() { echo "FAILED: $*"; status=1; }

changelog_version=$(sed -n '1s/^issueview (\([^)]*\)).*/\1/p' "$debian/changelog")
[ "${changelog_version%-*}" = "$2" ] ||
  fail "debian/changelog's version '$changelog_version' is not the project's $2"

# LICENSE from its grant on, as the copyright format writes a text: one space
# before each line, "." for an empty line.
licence=$(sed -n '/^Permission is hereby granted/,$p' "$1/LICENSE" | sed 's/^$/./; s/^/ /')
copyright=$(sed -n '/^License: Expat$/,/^$/p' "$debian/copyright" | sed -n '/^ /p')
[ -n "$licence" ] || fail "LICENSE has no grant"
[ "$licence" = "$copyright" ] || {
  fail "debian/copyright's Expat text is not LICENSE's"
  diff <(echo "$licence") <(echo "$copyright")
}

# An override is a line "issueview: <tag> ..."; the line before it is a
# comment, of its own reason or of the override just before that shares it.
awk '/^issueview: / && prev !~ /^(#|issueview: )/ { print "FAILED: no reason before line " NR ": " $0; bad = 1 }
     { prev = $0 } END { exit bad }' "$debian/issueview.lintian-overrides" || status=1
grep -q '^issueview: ' "$debian/issueview.lintian-overrides" || fail "no override read"

exit $status
