#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ source of the tree is laid out as .clang-format says. The layout a clang-format
# gives depends on its version, so another version than the one the tree was laid out with
# skips the check (exit status 77).
#   bash format_test.sh TOP CLANG_FORMAT
set -euo pipefail
top=$1
format=$2
version=$("$format" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "clang-format $version: the tree is laid out with version 14; not checked"
  exit 77
fi
cd "$top"
if git rev-parse --git-dir >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/boundary/cases/')
else
  mapfile -t files < <(find app art bench board cli fuzz library proof tests tools \
                         \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/boundary/cases/*' \
                         | sort)
fi
"$format" --dry-run --Werror "${files[@]}"
