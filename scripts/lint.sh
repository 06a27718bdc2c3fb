#!/usr/bin/env bash
# scripts/lint.sh: checks the conventions of the tree and prints each violation as
# "file:line: rule"; exits 1 when there is one. Run by scripts/test.sh after the build.
#
# Rules: pages (src/ outside the frame, the platform, the host and the run time) neither encode
# output themselves (HTMLEncode/URLEncode) nor spell session value names (src/frame/session_names.h)
# as literals; a page row names its guard's menu item (menu_items::kSettings), never by its
# number, and no file but src/frame/menu_items.h writes out a menu item's number or their count; outside the frame no page text is escaped for the page head by hand (Frame::HeadText
# writes it) and no file defines its own lower-casing (platform/value/ascii.h holds the one);
# names compare without letter case only through platform::SameIgnoringCase (no tolower compare,
# strcasecmp or hand-shifted letter anywhere else);
# a typed value is tested for emptiness by vb::IsBlank, never by trimming it and testing the rest;
# no text has its blanks removed by hand (vb::WithoutBlanks, vb::WithoutSpaces);
# page code moves its block cursor by a block's name, never by a number, a count or a position;
# every source and script file starts with its header comment naming its own path;
# every source folder has a README.md; C++ files are formatted as .clang-format says. It checks
# conventions only, never amounts. Needs bash, coreutils, grep, sed, awk and clang-format (git when
# the tree is a checkout: then only the files git tracks or would track are read).
set -uo pipefail
cd "$(dirname "$0")/.."

found=0
report() {  # file line rule
  echo "$1:$2: $3"
  found=1
}
print_findings() {  # the "file:line: rule" lines a rule found, one per line; nothing when empty
  if [ -n "$1" ]; then
    echo "$1"
    found=1
  fi
}

# The files of the tree: those git tracks or would track; every file when this is no checkout.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . -type f -not -path './build*' -not -path './.git/*' | sed 's|^\./||')
fi

# --- Pages: no encoding of their own, no session value names as literals -------------------
mapfile -t pages < <(printf '%s\n' "${files[@]}" | grep -E '^src/.*\.(h|cpp)$' |
  grep -vE '^src/(frame|platform|host|runtime)/')
session_names=$(sed -n 's/^inline constexpr std::string_view k[A-Za-z0-9]* = "\([^"]*\)";.*/\1/p' \
  src/frame/session_names.h | paste -sd'|')
# A literal session name as the first argument of a session accessor (SessionValue,
# SetSessionValue or a page's own wrapper with "Session" in its name), or two or more of them in
# one braced list (a list of names handed to such a call). Comment lines are passed over.
session_call="Session[A-Za-z_]*\\([[:space:]]*\"($session_names)\""
session_list="\\{[^}]*\"($session_names)\"[^}]*\"($session_names)\"[^}]*\\}"
code_lines() { grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|\*)'; }
if [ "${#pages[@]}" -gt 0 ]; then
  findings=$(
    grep -nHE '(HTML|URL)Encode\(' "${pages[@]}" | code_lines | cut -d: -f1-2 |
      sed 's/$/: encoding in a page (write through Out.Text\/Script\/Url or EscapedText\/EscapedUrl)/'
    grep -nHiE "$session_call|$session_list" "${pages[@]}" | code_lines | cut -d: -f1-2 |
      sed 's/$/: session value name as a literal (name it through frame\/session_names.h)/'
  )
  print_findings "$(sort -t: -k1,1 -k2,2n <<<"$findings")"
fi

# --- Page rows: the guard's menu item by name ---------------------------------------------------
# A page row's `.guard_item` is a constant of src/frame/menu_items.h, never a bare number.
mapfile -t sources < <(printf '%s\n' "${files[@]}" | grep -E '^src/.*\.(h|cpp)$')
if [ "${#sources[@]}" -gt 0 ]; then
  findings=$(grep -nHE '\.guard_item[[:space:]]*=[[:space:]]*[0-9]' "${sources[@]}" | code_lines | cut -d: -f1-2 |
    sed 's/$/: menu item as a bare number in a page row (name it: menu_items::kSettings)/')
  print_findings "$findings"
fi

# --- The calendar's request values: read where its kept answer's key is made --------------------
# A kept calendar view is found by the request values its key holds (calendar.cpp's ViewKey and
# the request state it reads): a view, an entry's part or any other calendar file that read a
# request value or header of its own would show one request's value to every later request.
mapfile -t calendar_code < <(printf '%s\n' "${files[@]}" | grep -E '^src/calendar/.*\.(h|cpp)$' |
  grep -vE '^src/calendar/calendar\.cpp$')
if [ "${#calendar_code[@]}" -gt 0 ]; then
  findings=$(grep -nHE '(ServerVariable|QueryStringValue|RequestValue|RequestObject|Cookies)\(' "${calendar_code[@]}" |
    code_lines | cut -d: -f1-2 |
    sed 's/$/: a calendar request value read outside calendar.cpp (read it where the kept view'"'"'s key is made)/')
  print_findings "$findings"
fi

# --- Menu item numbers from their header -------------------------------------------------------
# The numbers of the menu items and their count stand once, in src/frame/menu_items.h. Anywhere else
# in src/ a copy of them is a finding: a constant named for a menu item given a number
# ("constexpr int kPromotionMenuItem = 2", "kMenuItems = 16"), the count 16 written on a line that
# names the Menuitem columns, a bound of 16 or 17 in a file that names them ("n <= 16"), or item
# numbers written into a statement ("MenuitemNumber IN (2,4)"). Comment lines are passed over.
mapfile -t menu_sources < <(printf '%s\n' "${sources[@]}" | grep -vxF 'src/frame/menu_items.h')
if [ "${#menu_sources[@]}" -gt 0 ]; then
  findings=$(awk '
    function flush() { if (names) for (i = 1; i <= held; i++) print bounds[i]; held = 0; names = 0 }
    FNR == 1 { flush() }
    /^[[:space:]]*(\/\/|\*)/ { next }
    {
      line = $0
      sub(/\/\/.*$/, "", line)
      lower = tolower(line)
      where = FILENAME ":" FNR ": menu item number written out (name it: menu_items::kReservations, menu_items::kCount)"
      if (lower ~ /menuitem/) names = 1
      if (line ~ /(^|[^A-Za-z0-9_])k[A-Za-z0-9_]*Menu[Ii]tem[A-Za-z0-9_]*[[:space:]]*(=|\{)[[:space:]]*[0-9]/ ||
          (lower ~ /menuitem/ && line ~ /(^|[^A-Za-z0-9_.])16([^0-9]|$)/) ||
          lower ~ /menuitemnumber[[:space:]]*(=|in)[[:space:]]*\(?[[:space:]]*[0-9]/) {
        print where
      } else if (line ~ /[<>]=?[[:space:]]*1[67]([^0-9]|$)/) {
        bounds[++held] = where
      }
    }
    END { flush() }
  ' "${menu_sources[@]}")
  print_findings "$findings"
fi

# --- Shared helpers written once -----------------------------------------------------------
# A page text escaped for the page head ("EscapeNewlines(...TextValue(") outside the frame: the
# frame's HeadText writes it. A function of its own that lowers text ("std::string ...Lower...(")
# anywhere in src/ or tests/ but platform/value/ascii.h: platform::AsciiLower (ASCII names) or
# vb::LCase (text users read). Comment lines are passed over.
mapfile -t outside_frame < <(printf '%s\n' "${files[@]}" | grep -E '^src/.*\.(h|cpp)$' | grep -vE '^src/frame/')
mapfile -t cxx_sources < <(printf '%s\n' "${files[@]}" | grep -E '^(src|tests)/.*\.(h|cpp)$' |
  grep -vxF 'src/platform/value/ascii.h')
findings=$(
  if [ "${#outside_frame[@]}" -gt 0 ]; then
    grep -nHE 'EscapeNewlines\([^;]*TextValue\(' "${outside_frame[@]}" | code_lines | cut -d: -f1-2 |
      sed 's/$/: page text written into the page head by hand (frame_.HeadText(n) writes it)/'
  fi
  if [ "${#cxx_sources[@]}" -gt 0 ]; then
    grep -nHE '^[[:space:]]*((static|inline)[[:space:]]+)*std::string[[:space:]]+[A-Za-z_]*Lower[A-Za-z_]*[[:space:]]*\(' \
      "${cxx_sources[@]}" | cut -d: -f1-2 |
      sed 's/$/: a lower-casing of its own (platform::AsciiLower for names, vb::LCase for text)/'
  fi
)
print_findings "$(sort -t: -k1,1 -k2,2n <<<"$findings")"

# --- One way to forbid copies ---------------------------------------------------------------
# A type that is neither copied nor moved derives privately from platform::NoCopy
# (platform/value/no_copy.h); a move-only type declares its moves, which leaves it without copies.
# A copy constructor deleted by hand ("Name(const Name&) = delete;") anywhere in src/, tests/ or
# bench/ but no_copy.h is a finding. Comment lines are passed over.
mapfile -t copy_sources < <(printf '%s\n' "${files[@]}" | grep -E '^(src|tests|bench)/.*\.(h|cpp)$' |
  grep -vxF 'src/platform/value/no_copy.h')
if [ "${#copy_sources[@]}" -gt 0 ]; then
  findings=$(grep -nHE '(^|[^[:alnum:]_])([A-Za-z_][[:alnum:]_]*)[[:space:]]*\([[:space:]]*const[[:space:]]+\2[[:space:]]*&[^)]*\)[[:space:]]*=[[:space:]]*delete' \
    "${copy_sources[@]}" | code_lines | cut -d: -f1-2 |
    sed 's/$/: a copy deleted by hand (derive privately from platform::NoCopy)/')
  print_findings "$findings"
fi

# --- One case-blind comparison -------------------------------------------------------------
# Names compare without letter case through platform::SameIgnoringCase and fold through
# platform::AsciiLower/AsciiUpper (platform/value/ascii.h); text users read folds through vb::LCase
# and vb::UCase (platform/vb/strings.cpp). Anywhere else in src/, tests/ or bench/, the habit is a
# finding, whatever the helper is called: a call of the C library's case functions (tolower,
# toupper, strcasecmp, stricmp and their kin, whose answer also depends on the locale), or a
# letter range test that shifts the letter ("c >= 'A' && c <= 'Z' ? c - 'A' + 'a'", "+ 32").
# Comment lines are passed over.
mapfile -t case_sources < <(printf '%s\n' "${files[@]}" | grep -E '^(src|tests|bench)/.*\.(h|cpp)$' |
  grep -vxF -e 'src/platform/value/ascii.h' -e 'src/platform/vb/strings.cpp')
case_call='(^|[^[:alnum:]_])(tow?(lower|upper)|str(n)?casecmp|_?str(n)?icmp|sqlite3_str(n)?icmp|iequals)[[:space:]]*\('
case_shift="<=[[:space:]]*'[Zz]'[^;]*([-+][[:space:]]*'[Aa]'|[-+][[:space:]]*32([^0-9]|\$)|\\([[:space:]]*'[Aa]'[[:space:]]*-)"
if [ "${#case_sources[@]}" -gt 0 ]; then
  findings=$(grep -nHE "$case_call|$case_shift" "${case_sources[@]}" | code_lines | cut -d: -f1-2 |
    sed 's/$/: a case-blind comparison or letter fold of its own (platform::SameIgnoringCase, AsciiLower, AsciiUpper)/')
  print_findings "$findings"
fi

# --- A typed value that shows nothing is empty ---------------------------------------------
# A text tested for emptiness after its blanks are cut ("TrimBlanks(x).empty()", "Trimmed(x).empty()",
# "Trim(x) == """) anywhere in src/: such a test takes a tab, a line break or a no-break or
# zero-width space for a value; vb::IsBlank is the one test. Comment lines are passed over.
trimmed_call='(TrimBlanks|Trimmed|Trim|LTrim|RTrim)\([^()]*(\([^()]*\)[^()]*)*\)'
if [ "${#sources[@]}" -gt 0 ]; then
  findings=$(grep -nHE "$trimmed_call(\.empty\(\)|[[:space:]]*[!=]=[[:space:]]*\"\")" "${sources[@]}" | code_lines |
    cut -d: -f1-2 | sed 's/$/: an empty test after trimming (vb::IsBlank reads a value that shows nothing as empty)/')
  print_findings "$findings"
fi

# --- Blanks removed by one definition ----------------------------------------------------------
# A text whose space characters are taken out by hand ("ReplaceAll(x, " ", "")", "Replace(x, " ",
# "")") anywhere in src/: such a list or name keeps its tabs and no-break and zero-width spaces, so
# "Flug Schüler" and a list stored without blanks compare apart. vb::WithoutBlanks leaves out every
# character that shows nothing (the form of group names in the Disabled lists); vb::WithoutSpaces
# the space alone, where a stored hash was made from that form. Comment lines are passed over.
if [ "${#sources[@]}" -gt 0 ]; then
  findings=$(grep -nHE '(ReplaceAll|Replace)\([^;]*,[[:space:]]*" ",[[:space:]]*""[[:space:]]*\)' "${sources[@]}" | code_lines |
    cut -d: -f1-2 | sed 's/$/: blanks removed by hand (vb::WithoutBlanks, or vb::WithoutSpaces for the space alone)/')
  print_findings "$findings"
fi

# --- Template blocks by name -----------------------------------------------------------------
# In page code (src/ outside the frame, the platform, the host, the run time and the server) a
# block cursor moves by a block's name: Next(), or Next/JumpTo/SkipTo/Expect of a string literal
# (a choice of two literals), of a `k` constant, or of a name that says it holds a block's name
# (`topic->block`, `entry.name`). A number, an integer expression or an integer `k` constant of
# the same file is a finding, and so is every Skip( (a branch not taken is passed by
# SkipTo("the block after it")), Position() and WriteThrough(: adding a block to a template then
# renumbers nothing the code relies on. Comment lines are passed over. The mail notification
# points (src/mail) are passed over like the frame: each writes one fixed run of its own in every
# page that notifies, as the frame writes its include files, and counts it in one place
# (kSenderBlocks, kPointBlocks); the pages pass those runs by name.
mapfile -t page_code < <(printf '%s\n' "${files[@]}" | grep -E '^src/.*\.(h|cpp)$' |
  grep -vE '^src/(frame|platform|host|runtime|server|mail)/')
if [ "${#page_code[@]}" -gt 0 ]; then
  findings=$(awk '
    FNR == 1 { delete integers }
    # Integer constants and variables of the file: a `k` name or a name of that kind given as an
    # argument is a number.
    match($0, /(int|size_t|auto)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(=|\{|;)/) {
      name = substr($0, RSTART, RLENGTH)
      sub(/^(int|size_t|auto)[[:space:]]+/, "", name)
      sub(/[[:space:]]*(=|\{|;)$/, "", name)
      integers[name] = 1
    }
    /^[[:space:]]*(\/\/|\*)/ { next }
    function named(arg,   last) {
      if (arg ~ /^"[^"]*"$/) return 1
      if (arg ~ /^[^"?]*\?[[:space:]]*"[^"]*"[[:space:]]*:[[:space:]]*"[^"]*"$/) return 1
      last = arg
      sub(/^([A-Za-z_][A-Za-z0-9_]*::)+/, "", last)
      if (last ~ /^k[A-Z][A-Za-z0-9_]*$/) return !(last in integers)
      if (last !~ /^[A-Za-z_][A-Za-z0-9_]*((\.|->)[A-Za-z_][A-Za-z0-9_]*)*$/) return 0
      sub(/^.*(\.|->)/, "", last)
      return last ~ /([Bb]lock|[Nn]ame)$/ && !(last in integers)
    }
    {
      if ($0 ~ /(^|[^A-Za-z0-9_])Skip\(|(\.|->)Position\(\)|WriteThrough\(/) {
        printf "%s:%d: numbered block position (move by the block'"'"'s name: SkipTo(\"after rows\"))\n", FILENAME, FNR
        next
      }
      rest = $0
      while (match(rest, /(\.|->)(Next|JumpTo|SkipTo|Expect)\(/)) {
        rest = substr(rest, RSTART + RLENGTH)
        depth = 1; arg = ""
        for (i = 1; i <= length(rest) && depth > 0; i++) {
          c = substr(rest, i, 1)
          if (c == "(") depth++
          if (c == ")") depth--
          if (depth > 0) arg = arg c
        }
        gsub(/^[[:space:]]+|[[:space:]]+$/, "", arg)
        if (arg != "" && !named(arg)) {
          printf "%s:%d: numbered block position (move by the block'"'"'s name: Next(\"title\"))\n", FILENAME, FNR
          break
        }
      }
    }
  ' "${page_code[@]}")
  print_findings "$findings"
fi

# --- Header comments ---------------------------------------------------------------------------
# The comment that opens a file names its path and what it holds: "// path: ..." in C++ and
# JavaScript ("/* path: ..." in JavaScript and CSS), "# path: ..." in CMake, "-- path: ..." in SQL,
# and in scripts the same "# path: ..." on the line after the "#!" line.
mapfile -t headed < <(printf '%s\n' "${files[@]}" |
  grep -E '\.(h|cpp|js|css|cmake|sql|sh|py)$|(^|/)CMakeLists\.txt$|^\.ci/')
if [ "${#headed[@]}" -gt 0 ]; then
  findings=$(awk '
    function prefixes(f) {
      if (f ~ /\.(h|cpp)$/) return "// "
      if (f ~ /\.js$/) return "// |/* "
      if (f ~ /\.css$/) return "/* "
      if (f ~ /\.sql$/) return "-- "
      return "# "
    }
    function check(f, n, text,   list, count, i) {
      count = split(prefixes(f), list, "|")
      for (i = 1; i <= count; i++) if (index(text, list[i] f ": ") == 1 && length(text) > length(list[i] f ": ")) return
      printf "%s:%d: header comment \"%s%s: <what it holds>\" missing\n", f, n, list[1], f
    }
    FNR == 1 { shebang = substr($0, 1, 2) == "#!"; if (!shebang) check(FILENAME, 1, $0); next }
    FNR == 2 { if (shebang) check(FILENAME, 2, $0); nextfile }
  ' "${headed[@]}")
  print_findings "$findings"
fi

# --- A README in every source folder --------------------------------------------------------
# Source folders: the folders of src/ that hold C++ files, each folder of tests/, and bench/.
mapfile -t folders < <(printf '%s\n' "${files[@]}" |
  sed -nE 's|^(src/.*)/[^/]+\.(h\|cpp)$|\1|p; s|^(tests/[^/]+)/.*|\1|p; s|^(bench)/.*|\1|p' | sort -u)
for d in "${folders[@]}"; do
  [ -f "$d/README.md" ] || report "$d/README.md" 1 "missing: every source folder says in a README what it holds"
done

# --- Format ---------------------------------------------------------------------------------
if ! command -v clang-format >/dev/null 2>&1; then
  report .clang-format 1 "clang-format not installed (scripts/install-deps.sh installs it)"
else
  mapfile -t cxx < <(printf '%s\n' "${files[@]}" | grep -E '\.(h|cpp)$')
  formatted=$(clang-format --style=file --dry-run --Werror "${cxx[@]}" 2>&1 |
    sed -n 's/^\(.*\):\([0-9]*\):[0-9]*: \(error\|warning\): code should be clang-formatted.*/\1:\2: format (clang-format -i \1)/p' |
    sed "s|^$PWD/||" | sort -u -t: -k1,1 -k2,2n)
  if [ -n "$formatted" ]; then
    echo "$formatted"
    found=1
  fi
fi

exit "$found"
