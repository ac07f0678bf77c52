#pragma once
// Benchmarks on the corpus of real scripts report a missing corpus instead of measuring nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "support/Corpus.h"

inline bool CorpusPresent(benchmark::State& state) {
  if (!tessary::test::CorpusFolder().empty()) return true;
  static const std::string reason = tessary::test::NoCorpusReason();
  state.SkipWithError(reason.c_str());
  return false;
}
