#!/usr/bin/env bash
# The C++ sources as .clang-format writes them: clang-format --dry-run -Werror
# over every .cpp and .h file of src/, tests/, bench/ and packaging/ (the
# icon tools), all of them written here; nothing generated or third-party is
# kept in those folders (the SQLite amalgamation and the Windows client
# libraries are built into the build folder). Prints each file it checks, then
# what clang-format would change.
# Usage: check_format.sh <clang-format> <source folder>
set -uo pipefail
clang_format=$1
cd "$2" || exit 1
mapfile -t files < <(find src tests bench packaging -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
[ ${#files[@]} -gt 0 ] || { echo "FAILED: no C++ source found"; exit 1; }
"$clang_format" --version
printf 'checks %s\n' "${files[@]}"
echo "${#files[@]} files checked against .clang-format"
"$clang_format" --style=file --dry-run -Werror "${files[@]}"
