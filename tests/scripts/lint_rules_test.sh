#!/usr/bin/env bash
# tests/scripts/lint_rules_test.sh: plants each case of a lint rule in a scratch tree and checks that scripts/lint.sh fires on it.
#
# Each row: the rule's message, the file to plant, its line, and whether the rule must fire. The
# scratch tree holds only scripts/lint.sh, the one header it reads and the planted file, so the
# other rules may fire too; only the named rule's message counts. Run by ctest (tests/CMakeLists.txt).
set -uo pipefail
source_tree="$(cd "$(dirname "$0")/../.." && pwd)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
check() {  # message file line must_fire
  local tree="$scratch/tree"
  rm -rf "$tree"
  mkdir -p "$tree/scripts" "$tree/src/frame" "$tree/$(dirname "$2")"
  cp "$source_tree/scripts/lint.sh" "$tree/scripts/"
  cp "$source_tree/src/frame/session_names.h" "$tree/src/frame/"
  printf '// %s: a planted case.\n%s\n' "$2" "$3" >"$tree/$2"
  local output
  output=$("$tree/scripts/lint.sh" 2>&1)
  if grep -qF "$2:2: $1" <<<"$output"; then fired=yes; else fired=no; fi
  if [ "$fired" != "$4" ]; then
    echo "FAIL: $2 line \"$3\": fired $fired, expected $4"
    echo "$output" | sed 's/^/  /'
    failures=1
  fi
}

guard="menu item as a bare number in a page row"
check "$guard" src/pages/page_table.cpp '    PELKO_PAGE(layout_settings, {.guard_item = 12, .blocks = 403}),' yes
check "$guard" src/pages/page_table.cpp '    PELKO_PAGE(layout_settings, {.guard_item=12}),' yes
check "$guard" src/users/other_table.cpp '  {.guard_item = 0, .blocks = 1},' yes
check "$guard" src/pages/page_table.cpp '    PELKO_PAGE(layout_settings, {.guard_item = menu_items::kSettings, .blocks = 403}),' no
check "$guard" src/pages/page_table.cpp '// a row names its item (.guard_item = 12 is refused)' no

exit "$failures"
