#!/usr/bin/env bash
# tests/scripts/lint_test.sh: each rule of scripts/lint.sh fires on a planted violation, and not on
# the same file written as the tree writes it.
#
# Copies the lint script, the format file and the session names into a temporary tree that is no
# git checkout (so lint.sh reads every file there), plants one source file per case and checks that
# lint.sh reports the file's line with the rule, or, for the clean form, exits 0. Run by ctest
# (Lint.RulesFireOnPlantedViolations); prints each failing case and exits 1 when one fails.
set -uo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/scripts" "$tree/src/frame" "$tree/src/pages" "$tree/src/shop" "$tree/src/calendar" "$tree/tests/shop"
cp "$source_dir/scripts/lint.sh" "$tree/scripts/"
cp "$source_dir/.clang-format" "$tree/"
cp "$source_dir/src/frame/session_names.h" "$tree/src/frame/"
for folder in src/frame src/pages src/shop src/calendar tests/shop; do echo "# $folder" >"$tree/$folder/README.md"; done

failures=0
# check NAME FILE EXPECTED BODY: plants FILE (its header comment, then BODY) and runs lint.sh;
# EXPECTED is the rule's text on line 2 of FILE, or "" when lint.sh must find nothing.
check() {
  local name=$1 file=$2 expected=$3 body=$4
  printf '// %s: a planted file.\n%s\n' "$file" "$body" >"$tree/$file"
  local output status
  output=$("$tree/scripts/lint.sh" 2>&1)
  status=$?
  if [ -z "$expected" ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAIL $name: lint.sh found something in the clean form:"
      echo "$output"
      failures=1
    fi
  elif [ "$status" -ne 1 ] || ! grep -qF "$file:2: $expected" <<<"$output"; then
    echo "FAIL $name: expected \"$file:2: $expected\" (exit 1), got exit $status:"
    echo "$output"
    failures=1
  fi
  rm -f "$tree/$file"
}

head_text='page text written into the page head by hand'
lower='a lower-casing of its own'
guard='menu item as a bare number in a page row'
#     case                          file                     rule        body (line 2 on)
check "head text by hand"           src/shop/shop.cpp        "$head_text" \
  'void F() { frame_.Out.Text(EscapeNewlines(vb::Variant(frame_.TextValue(3)))); }'
check "head text through the frame" src/shop/shop.cpp        "" \
  'void F() { frame_.HeadText(3); }'
check "head text in the frame"      src/frame/head.cpp       "" \
  'void F() { Out.Text(EscapeNewlines(vb::Variant(TextValue(n)))); }'
check "a Lower of its own"          src/shop/shop.cpp        "$lower" \
  'std::string Lower(std::string_view text) { return std::string(text); }'
check "a static LowerAscii"         src/shop/shop.h          "$lower" \
  'static std::string LowerAscii(std::string_view text);'
check "a Lower in the tests"        tests/shop/shop_test.cpp "$lower" \
  'std::string Lower(std::string_view text) { return std::string(text); }'
no_copy='a copy deleted by hand'
check "a copy deleted by hand"      src/shop/shop.h          "$no_copy" \
  'class Lock { public: Lock(const Lock&) = delete; };'
check "a copy deleted in a test"    tests/shop/shop_test.cpp "$no_copy" \
  'struct Scope { Scope(const Scope& other) = delete; };'
check "the one way to forbid copies" src/shop/shop.h         "" \
  'class Lock : private platform::NoCopy {};'
check "the one lower-casing used"   src/shop/shop.cpp        "" \
  'std::string Key(std::string_view text) { return platform::AsciiLower(text); }'
check "encoding in a page"          src/shop/shop.cpp        "encoding in a page" \
  'std::string F(std::string_view text) { return vb::HTMLEncode(text); }'
calendar_request='a calendar request value read outside calendar.cpp'
check "a request header in a view"  src/calendar/shop_view.cpp "$calendar_request" \
  'bool Old() { return Frame::ServerVariable("HTTP_User-Agent").ToText().empty(); }'
check "request values where the key is made" src/calendar/calendar.cpp "" \
  'std::string Key() { return Frame::ServerVariable("QUERY_STRING").ToText(); }'
check "a guard item by number"      src/pages/page_table.cpp "$guard" \
  '    PELKO_PAGE(layout_settings, {.guard_item = 12, .blocks = 403}),'
check "a guard item by number, tight" src/pages/page_table.cpp "$guard" \
  '    PELKO_PAGE(layout_settings, {.guard_item=12}),'
check "a guard item 0 in another table" src/shop/shop.cpp    "$guard" \
  '  {.guard_item = 0, .blocks = 1},'
check "a guard item by name"        src/pages/page_table.cpp "" \
  'const PageRow kRow = {.guard_item = menu_items::kSettings, .blocks = 403};'
check "a number in a comment"       src/pages/page_table.cpp "" \
  '// a row names its item (.guard_item = 12 is refused)'
menu='menu item number written out'
#     case                          file                     rule        body (line 2 on)
check "a menu item constant by number" src/shop/shop.h       "$menu" \
  'inline constexpr int kPromotionMenuItem = 2;'
check "the count of menu items"     src/shop/shop.cpp        "$menu" \
  'constexpr int kMenuItems{16};'
check "the count beside the columns" src/shop/shop.cpp       "$menu" \
  '  for (int n = 1; n <= 16; ++n) Read("Menuitem" + std::to_string(n));'
check "a bound in a file of the columns" src/shop/shop.cpp   "$menu" \
  '  for (int n = 1; n < 17; ++n) {
    Read(rules.Field("Menuitem" + std::to_string(n))); }'
check "item numbers in a statement" src/shop/shop.cpp        "$menu" \
  '  Execute("SELECT * FROM Menuitems WHERE MENUITEMNUMBER IN (2,4,6,9)");'
check "a menu item named from the header" src/shop/shop.h    "" \
  'inline constexpr int kPromotionMenuItem = menu_items::kReservations;'
check "the count from the header"   src/shop/shop.cpp        "" \
  'void F() {
  for (int n = 1; n <= menu_items::kCount; ++n) Read("Menuitem" + std::to_string(n));
}'
check "a text number 16 beside the items" src/shop/shop.cpp  "" \
  'void F() { Row(kDark, 16, stored("BccTo")); }
void G() { Execute("SELECT x FROM Menuitems WHERE MenuitemNumber = ?", n); }'
check "a bound of 16 on other rows" src/shop/shop.cpp        "" \
  'void F() {
  for (int n = 1; n <= 16; ++n) Write(n);
}'
check "the numbers in their header" src/frame/menu_items.h   "" \
  'inline constexpr int kCount = 16;  // items 1..kCount'
caseblind='a case-blind comparison or letter fold of its own'
#     case                          file                     rule        body (line 2 on)
check "a tolower compare loop"      src/shop/shop.cpp        "$caseblind" \
  '    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;'
check "a tolower in a lambda"       tests/shop/shop_test.cpp "$caseblind" \
  '  const auto same = [](char x, char y) { return tolower(x) == tolower(y); };'
check "a toupper fold"              src/shop/shop.h          "$caseblind" \
  '  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));'
check "strcasecmp"                  tests/shop/shop_test.cpp "$caseblind" \
  '  if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;'
check "the database's stricmp"      src/shop/shop.cpp        "$caseblind" \
  '  return sqlite3_stricmp(entry.name, sought.c_str()) == 0;'
check "a letter shifted by hand"    src/shop/shop.cpp        "$caseblind" \
  "  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;"
check "a letter shifted by 32"      src/shop/shop.cpp        "$caseblind" \
  "  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;"
check "the one comparison used"     src/shop/shop.cpp        "" \
  'bool F(std::string_view a) { return platform::SameIgnoringCase(a, "Reply-To"); }'
check "a letter range test"         src/shop/shop.cpp        "" \
  "bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }"
blank='an empty test after trimming'
check "an empty test after trimming" src/shop/shop.cpp       "$blank" \
  'bool F(const Posted& posted) { return posted.Trimmed("Login_Id").empty(); }'
check "a trimmed request value == \"\"" src/shop/shop.cpp   "$blank" \
  '  if (TrimBlanks(Frame::RequestValue("Event").ToText()) == "") return;'
check "the blank test"              src/shop/shop.cpp        "" \
  'bool F(const Posted& posted) { return vb::IsBlank(posted.Value("Login_Id")); }'
spaces='blanks removed by hand'
check "a group name without its spaces" src/shop/shop.cpp    "$spaces" \
  '  const std::string key = "," + ReplaceAll(group, " ", "") + ",";'
check "a list without spaces, vb"   src/shop/shop.cpp        "$spaces" \
  '  return vb::Replace(TrimBlanks(posted), " ", "");'
check "the blank-free form"         src/shop/shop.cpp        "" \
  'std::string F(std::string_view group) { return "," + vb::WithoutBlanks(group) + ","; }'
check "a space replaced by another" src/shop/shop.cpp        "" \
  'std::string F(std::string_view name) { return ReplaceAll(name, " ", "_"); }'
check "a session name as a literal" src/shop/shop.cpp        "session value name as a literal" \
  'void F() { Frame::SessionValue("UserLanguage"); }'

blocks='numbered block position'
check "a block checked by number"   src/shop/shop.cpp        "$blocks" \
  'void F() { frame_.Blocks.Next(172); }'
check "a jump by an expression"     src/shop/shop.cpp        "$blocks" \
  '  pass.JumpTo(first + kOffset);'
check "a skip to a position"        src/shop/shop.cpp        "$blocks" \
  '  pass.SkipTo(first);'
check "an integer constant"         src/shop/shop.cpp        "$blocks" \
  'constexpr int kResultBlock = 20; void F() { frame_.Blocks.JumpTo(kResultBlock); }'
check "a block expected by number"  src/shop/shop.cpp        "$blocks" \
  'void F() { frame_.Blocks.Expect(31); }'
check "a counted skip"              src/shop/shop.cpp        "$blocks" \
  'void F() { frame_.Blocks.Skip(kRowBlocks); }'
check "a skip of one"               src/shop/shop.cpp        "$blocks" \
  'void F() { pen.Skip(); }'
check "the cursor's position"       src/shop/shop.cpp        "$blocks" \
  'const int first = frame_.Blocks.Position();'
check "writing through a number"    src/shop/shop.cpp        "$blocks" \
  'void F() { frame_.Blocks.WriteThrough(9); }'
check "a block by its name"         src/shop/shop.cpp        "" \
  'void F() { frame_.Blocks.Next("title"); }'
check "a choice of two names"       src/shop/shop.cpp        "" \
  'void F() { pass.JumpTo(chosen ? "chosen option" : "option"); }'
check "a sequential write"          src/shop/shop.cpp        "" \
  'void F() { frame_.Blocks.Next(); }'
check "a named constant"            src/shop/shop.cpp        "" \
  'void F() { frame_.Blocks.SkipTo(kAfterRows); }'
check "a table's block name"        src/shop/shop.cpp        "" \
  'void F() { frame_.Blocks.JumpTo(topic->block); }'
check "numbered moves in the frame" src/frame/frame.cpp      "" \
  'void F() { Blocks.Skip(kSettingsNavBlocks); }'
check "numbered moves in a comment" src/shop/shop.cpp        "" \
  '// once Next(7) and Skip(3) moved by number'

exit "$failures"
