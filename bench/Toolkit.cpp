// GetExpression and IsValidSQL over the largest procedures of the corpus, the way the analyses
// use them: every select list read expression by expression, every statement keyword checked
// for lying in code.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "CorpusGuard.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/Expressions.h"
#include "sqltext/SqlQuotesAndComments.h"

namespace {

using namespace tessary;

const char* const kScripts[] = {"first-responder-kit/sp_Blitz.sql", "first-responder-kit/sp_BlitzCache.sql"};

std::string ReadScript(int index) {
  // The log lines of odd constructs would otherwise be written again on every iteration.
  SetLogFilePath("/dev/null");
  std::ifstream in(tessary::test::CorpusFolder() / kScripts[index], std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads the select list after every SELECT: expressions separated by commas.
size_t ReadSelectLists(const std::string& body) {
  size_t expressions = 0;
  for (const auto& m : Regex("\\bselect\\s").Execute(body)) {
    size_t pos = static_cast<size_t>(m.FirstIndex + m.Length);
    for (int column = 0; column < 50; ++column) {
      while (pos < body.size() && body[pos] == ' ') ++pos;
      const std::string e = GetExpression(std::string_view(body).substr(pos), "bench");
      ++expressions;
      pos += e.size();
      while (pos < body.size() && body[pos] == ' ') ++pos;
      if (e.empty() || pos >= body.size() || body[pos] != ',') break;
      ++pos;
    }
  }
  return expressions;
}

void BM_GetExpression(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  // The analyses read the procedure laid on one line.
  const std::string body = vb::Replace(ReadScript(static_cast<int>(state.range(0))), "\r\n", " ");
  size_t expressions = 0;
  for (auto _ : state) benchmark::DoNotOptimize(expressions = ReadSelectLists(body));
  state.counters["expressions"] = static_cast<double>(expressions);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.SetLabel(kScripts[state.range(0)]);
}
BENCHMARK(BM_GetExpression)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::vector<int32_t> KeywordPositions(const std::string& text) {
  std::vector<int32_t> positions;
  for (const auto& m : Regex("\\b(select|insert|update|delete|exec|from|where)\\b").Execute(text))
    positions.push_back(m.FirstIndex + 1);
  return positions;
}

void BM_IsValidSQLIndexed(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  const std::string text = ReadScript(static_cast<int>(state.range(0)));
  const auto positions = KeywordPositions(text);
  for (auto _ : state) {
    const SqlTextIndex index(text);
    size_t valid = 0;
    for (const int32_t p : positions) valid += index.IsValidSQL(p, 1, true, false);
    benchmark::DoNotOptimize(valid);
  }
  state.counters["positions"] = static_cast<double>(positions.size());
  state.SetLabel(kScripts[state.range(0)]);
}
BENCHMARK(BM_IsValidSQLIndexed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plain form, which rescans the text for every position, on the first 200 positions.
void BM_IsValidSQLPlain(benchmark::State& state) {
  if (!CorpusPresent(state)) return;
  const std::string text = ReadScript(static_cast<int>(state.range(0)));
  auto positions = KeywordPositions(text);
  positions.resize(std::min<size_t>(positions.size(), 200));
  for (auto _ : state) {
    size_t valid = 0;
    for (const int32_t p : positions) valid += IsValidSQL(text, p, 1, true, false);
    benchmark::DoNotOptimize(valid);
  }
  state.counters["positions"] = static_cast<double>(positions.size());
  state.SetLabel(kScripts[state.range(0)]);
}
BENCHMARK(BM_IsValidSQLPlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
