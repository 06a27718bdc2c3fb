// bench/runtime_bench.cpp: timings of the hot run-time functions (variant comparison and
// conversion, date text formatting and parsing, case-insensitive search). Measures and prints.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/value/variant.h"
#include "platform/vb/date_text.h"
#include "platform/vb/dates.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"

namespace {

// Built once, before main runs, so no benchmark that reads it times its construction: 5 March
// 2024, 09:05:00.
const vb::DateTime kWhen = vb::FromFields({2024, 3, 5, 9, 5, 0});

// The operands are built outside the loop, so only the comparison is timed; DoNotOptimize keeps
// the compiler from dropping the unused result.
void BM_CompareNumberWithNumericText(benchmark::State& state) {
  const vb::Variant number(12);
  const vb::Variant text("12");
  for (auto _ : state) benchmark::DoNotOptimize(vb::Compare(number, text));
}
BENCHMARK(BM_CompareNumberWithNumericText);

void BM_CompareEmptyWithText(benchmark::State& state) {
  const vb::Variant empty;
  const vb::Variant text("");
  for (auto _ : state) benchmark::DoNotOptimize(empty == text);
}
BENCHMARK(BM_CompareEmptyWithText);

// The texts differ only in case, so no early mismatch can end a case-insensitive comparison; ü and
// Ü lie outside ASCII.
void BM_CompareTextsCaseInsensitive(benchmark::State& state) {
  const vb::Variant a("Reservation Zürich");
  const vb::Variant b("RESERVATION ZÜRICH");
  for (auto _ : state) benchmark::DoNotOptimize(vb::Compare(a, b, vb::CompareMode::kText));
}
BENCHMARK(BM_CompareTextsCaseInsensitive);

void BM_CLngOfText(benchmark::State& state) {
  const vb::Variant text(" 12345 ");
  for (auto _ : state) benchmark::DoNotOptimize(vb::CLng(text));
}
BENCHMARK(BM_CLngOfText);

void BM_CStrOfDouble(benchmark::State& state) {
  const vb::Variant value(1234.5678);
  for (auto _ : state) benchmark::DoNotOptimize(vb::CStr(value));
}
BENCHMARK(BM_CStrOfDouble);

void BM_CStrOfDate(benchmark::State& state) {
  const vb::Variant value(kWhen);
  for (auto _ : state) benchmark::DoNotOptimize(vb::CStr(value));
}
BENCHMARK(BM_CStrOfDate);

void BM_BuildDateText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vb::BuildDateText(kWhen, vb::DateOrder::kDayMonthYear));
}
BENCHMARK(BM_BuildDateText);

void BM_ParseDateText(benchmark::State& state) {
  // Read day first this is kWhen's moment; month first it would be 3 May. The one-digit minute and
  // trailing space are part of the input.
  const std::string text = "5/3/2024 9:5:00 ";
  for (auto _ : state) benchmark::DoNotOptimize(vb::ParseDateText(text, vb::DateOrder::kDayMonthYear));
}
BENCHMARK(BM_ParseDateText);

void BM_IsDateOfNonDate(benchmark::State& state) {
  const vb::Variant text("hello world");
  for (auto _ : state) benchmark::DoNotOptimize(vb::IsDate(text));
}
BENCHMARK(BM_IsDateOfNonDate);

void BM_DateAddMonth(benchmark::State& state) {
  // 5 March becomes 5 April, so the case of a day missing from the target month is not timed.
  for (auto _ : state) benchmark::DoNotOptimize(vb::DateAdd("m", 1, kWhen));
}
BENCHMARK(BM_DateAddMonth);

void BM_InStrTextOver10KB(benchmark::State& state) {
  // In UTF-8 the sentence takes 43 bytes, so the loop stops after 239 copies, at 10277 bytes.
  std::string text;
  while (text.size() < 10 * 1024) text += "Booking of the aircraft HB-ABC by Müller. ";
  // The only match, ignoring case, sits at the very end, so a forward search crosses the whole
  // text.
  text += "NEEDLE";
  for (auto _ : state) benchmark::DoNotOptimize(vb::InStr(1, text, "needle", vb::CompareMode::kText));
  // Each iteration counts as the full text, 10283 bytes, which holds only while the match stays
  // last.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_InStrTextOver10KB);

}  // namespace

BENCHMARK_MAIN();
