/*
 * Checks that the case setting given to SetCaseSensitive before ResetBatchState decides whether
 * Procs keeps keys that differ only in case apart, and that the setting reaches both batch
 * collections.
 */
#include <gtest/gtest.h>

#include "run/HTMLGenerator.h"

namespace tessary {
namespace {

TEST(HTMLGenerator, CaseSensitiveOptionReachesTheCatalogueAndTheBatchCollections) {
  for (const bool caseSensitive : {false, true}) {
    HTMLGenerator gen;
    gen.SetCaseSensitive(caseSensitive);
    gen.ResetBatchState();
    gen.Procs->Add("dbo.GetOrder", "");
    gen.Procs->Add("DBO.GETORDER", "");
    EXPECT_EQ(gen.Procs->Count(), caseSensitive ? 2 : 1);
    EXPECT_EQ(gen.CurrentResultSets->CaseSensitive(), caseSensitive);
    EXPECT_EQ(gen.CurrentExecs->CaseSensitive(), caseSensitive);
  }
}

}  // namespace
}  // namespace tessary
