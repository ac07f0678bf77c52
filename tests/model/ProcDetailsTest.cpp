#include <gtest/gtest.h>
#include <iostream>
#include <memory>

#include "model/ProcDetails.h"

using namespace tessary;

TEST(ProcDetails, LaterDefinitionReplacesAndTakesNewNumber) {
  ProcDetails procs;
  procs.Add("dbo.GetOrder", "");
  auto second = procs.Add("[dbo].[GetOrder]", "");
  EXPECT_EQ(procs.Count(), 1);
  EXPECT_EQ(second->Name, "dbo.GetOrder");
  EXPECT_EQ(second->IndexKey, 2);
  EXPECT_EQ(second->IndexKeyString(), "2_0");
  EXPECT_EQ(second->HTMLFileName(), "2_0.html");
  EXPECT_EQ(procs.Item("dbo.getorder"), second);
}

TEST(ProcDetails, ReplacedRecordMovesToTheEnd) {
  ProcDetails procs;
  procs.Add("a", "");
  procs.Add("b", "");
  procs.Add("A", "");
  std::vector<std::string> order;
  for (const auto& p : procs) order.push_back(p->Name + "#" + std::to_string(p->IndexKey));
  EXPECT_EQ(order, (std::vector<std::string>{"b#2", "A#3"}));
}

TEST(ProcDetails, NormalisesNameAndDescription) {
  ProcDetails procs;
  auto p = procs.Add("  [dbo].[Get Order] ", "[Don't]");
  EXPECT_EQ(p->Name, "dbo.Get Order");
  EXPECT_EQ(p->Description, "Don't");  // inside brackets an apostrophe is part of the text
  EXPECT_TRUE(procs.Exists("dbo.Get Order"));
}

TEST(ProcDetails, BracketsHoldTheWholeName) {
  struct Case {
    const char* name;
    const char* given;
    const char* cleaned;
  };
  const Case cases[] = {
      {"apostrophe inside brackets", "[Tests].[test doesn't fail]", "Tests.test doesn't fail"},
      {"quoted name", "'dbo.GetOrder'", "dbo.GetOrder"},
      {"doubled closing bracket", "[dbo].[a]]b]", "dbo.a]b"},
      {"brackets and quotes mixed", "'[dbo].[it''s]'", "dbo.it''s"},
      {"unclosed bracket keeps the rest", "[dbo].[open", "dbo.open"},
  };
  for (const Case& c : cases) {
    std::cout << "[ case     ] " << c.name << '\n';
    SCOPED_TRACE(c.name);
    ProcDetails procs;
    EXPECT_EQ(procs.Add(c.given, "")->Name, c.cleaned);
  }
}

TEST(ProcDetails, CaseRuleFollowsCaseSensitive) {
  struct Case {
    bool caseSensitive;
    std::string lookup;
    bool found;
  };
  const std::vector<Case> cases = {
      {false, "DBO.GETORDER", true},
      {true, "DBO.GETORDER", false},
      {true, "dbo.GetOrder", true},
      {true, "[dbo].[GetOrder]", true},
  };
  for (const auto& c : cases) {
    ProcDetails procs;
    procs.CaseSensitive = c.caseSensitive;
    procs.Add("dbo.GetOrder", "");
    EXPECT_EQ(procs.Exists(c.lookup), c.found) << c.lookup << " case-sensitive " << c.caseSensitive;
  }
}

TEST(ProcDetails, CaseSensitiveKeyIsHexOfBytes) {
  ProcDetails procs;
  procs.CaseSensitive = true;
  EXPECT_EQ(procs.KeyOf("Ab"), "4162");
  EXPECT_EQ(procs.KeyOf("\xC3\xA9"), "C3A9");  // é in UTF-8
  procs.CaseSensitive = false;
  EXPECT_EQ(procs.KeyOf("Ab"), "ab");
}

TEST(ProcDetails, OwnerRetryOnlyWhenAsked) {
  struct Case {
    std::string added, lookup;
    bool retry, found;
  };
  const std::vector<Case> cases = {
      {"dbo.GetOrder", "GetOrder", true, true},        {"dbo.GetOrder", "GetOrder", false, false},
      {"GetOrder", "dbo.GetOrder", true, true},        {"GetOrder", "DBO.GetOrder", true, true},
      {"GetOrder", "[dbo].[GetOrder]", true, true},    {"GetOrder", "sales.GetOrder", true, false},
      {"dbo.GetOrder", "sales.GetOrder", true, false},
  };
  for (const auto& c : cases) {
    ProcDetails procs;
    auto added = procs.Add(c.added, "");
    EXPECT_EQ(procs.Exists(c.lookup, c.retry), c.found) << c.added << " / " << c.lookup;
    EXPECT_EQ(procs.Item(c.lookup, c.retry) == added, c.found) << c.added << " / " << c.lookup;
  }
}

TEST(ProcDetails, MissingItemIsAnEmptyRecordOutsideTheCatalogue) {
  ProcDetails procs;
  procs.Add("x", "");
  auto missing = procs.Item("nothing", true);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->Name, "");
  EXPECT_EQ(missing->ParameterDetails->Count(), 0);
  EXPECT_EQ(procs.Count(), 1);
}

TEST(ProcDetails, NewRecordStartsEmptyAndSharesStoredCollections) {
  ProcDetails procs;
  procs.ObjectType = 0;
  auto a = procs.Add("a", "");
  auto b = procs.Add("b", "");
  EXPECT_FALSE(a->ChangesData || a->Override || a->OutputParameter);
  EXPECT_EQ(a->IconIndex, 0);
  ResultSetsPtr shared;
  a->ResultSets = shared;
  b->ResultSets = shared;
  shared->Add("1", "");
  EXPECT_EQ(a->ResultSets->Count(), 1);
  EXPECT_EQ(b->ResultSets->Count(), 1);
}

TEST(ProcDetails, ALaterDefinitionRemembersWhereTheEarlierOnesStood) {
  ProcDetails procs;
  auto first = procs.Add("dbo.GetOrder", "");
  first->SetSourceFilename("a.sql");
  first->SourceLine = 3;
  auto second = procs.Add("[dbo].[GetOrder]", "");
  second->SetSourceFilename("b.sql");
  second->SourceLine = 7;
  auto third = procs.Add("DBO.GETORDER", "");
  ASSERT_EQ(third->Extras().EarlierDefinitions.size(), 2u);
  EXPECT_EQ(third->Extras().EarlierDefinitions[0].File, "a.sql");
  EXPECT_EQ(third->Extras().EarlierDefinitions[0].Line, 3);
  EXPECT_EQ(third->Extras().EarlierDefinitions[1].File, "b.sql");
  EXPECT_EQ(third->Extras().EarlierDefinitions[1].Line, 7);
  EXPECT_TRUE(procs.Add("dbo.Other", "")->Extras().EarlierDefinitions.empty());
}

// The links only some procedures have are made on their first change: until then a record reads
// them as empty, and changing one record's links leaves every other record's alone.
TEST(ProcDetails, LinksAreMadeOnTheirFirstChange) {
  ProcDetails procs;
  auto caller = procs.Add("dbo.Caller", "");
  auto other = procs.Add("dbo.Other", "");
  EXPECT_EQ(caller->CalledProcedures->Count(), 0);
  caller->CalledProcedures.Edit().Add("dbo.Callee", "", "3_0");
  caller->EditExtras().SeeAlsoList.Edit().Add("dbo.Other", "2_0");
  caller->RaiseErrors.Edit().Add("oops");
  EXPECT_EQ(caller->CalledProcedures->Count(), 1);
  EXPECT_EQ(caller->CalledProcedures->Item("dbo.Callee")->IndexKey, "3_0");
  EXPECT_EQ(caller->Extras().SeeAlsoList->Count(), 1);
  EXPECT_EQ(caller->RaiseErrors->Count(), 1);
  for (const ProcDetailPtr& p : {other, std::make_shared<ProcDetail>()}) {
    EXPECT_EQ(p->CalledProcedures->Count(), 0);
    EXPECT_EQ(p->CallingProcedures->Count(), 0);
    EXPECT_EQ(p->Extras().SeeAlsoList->Count(), 0);
    EXPECT_EQ(p->RaiseErrors->Count(), 0);
    EXPECT_EQ(p->ObjectsUsed->Count(), 0);
  }
}

// What a procedure returns and executes is made on its first change with the case rule the batch
// gave it, and read while unmade as empty under that rule. A record that takes an unmade collection
// makes its own; one that takes a made collection shares it.
TEST(ProcDetails, ReturnValuesAndExecsKeepTheirCaseRuleWhenMadeLate) {
  for (const bool caseSensitive : {false, true}) {
    std::cout << "[ case     ] " << (caseSensitive ? "case-sensitive" : "case-insensitive") << '\n';
    SCOPED_TRACE(caseSensitive);
    const CasedAttributes batch{CaseRule{caseSensitive}};
    EXPECT_EQ(batch->Count(), 0);
    EXPECT_EQ(batch->CaseSensitive(), caseSensitive);

    ProcDetail record;
    record.Execs = batch;
    record.Execs.Edit().Add("dbo.Audit", "");
    record.Execs.Edit().Add("DBO.AUDIT", "");
    EXPECT_EQ(record.Execs->Count(), caseSensitive ? 2 : 1);
    EXPECT_EQ(record.Execs->Exists("dbo.audit"), !caseSensitive);
    EXPECT_EQ(batch->Count(), 0);

    const ProcDetail copy = record;
    record.Execs.Edit().Add("dbo.Later", "");
    EXPECT_TRUE(copy.Execs->Exists("dbo.Later"));
    EXPECT_EQ(ProcDetail().ReturnValues->Count(), 0);
  }
}

namespace {

// Counts the collections alive, to show when a shared one is freed.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  int value = 0;
};
using Handle = OnDemand<Counted>;

}  // namespace

// A made collection is shared by every handle it is handed on to, whichever way, and freed when
// the last one goes; a made collection that a handle held before is freed when replaced.
TEST(ProcDetails, AMadeCollectionLivesAsLongAsItsLastHandle) {
  struct Case {
    const char* name;
    Handle (*handOn)(Handle& from);
  };
  const Case cases[] = {
      {"copied", [](Handle& from) { return Handle(from); }},
      {"copy assigned over a made one",
       [](Handle& from) {
         Handle to;
         to.Edit().value = 99;
         to = from;
         return to;
       }},
      {"moved",
       [](Handle& from) {
         Handle copy(from);
         return Handle(std::move(copy));
       }},
      {"move assigned over a made one",
       [](Handle& from) {
         Handle to;
         to.Edit().value = 99;
         Handle copy(from);
         to = std::move(copy);
         return to;
       }},
      {"assigned to itself",
       [](Handle& from) {
         Handle to(from);
         const Handle& self = to;
         to = self;
         return to;
       }},
  };
  for (const Case& c : cases) {
    std::cout << "[ case     ] " << c.name << '\n';
    SCOPED_TRACE(c.name);
    {
      auto first = std::make_unique<Handle>();
      first->Edit().value = 7;
      Handle second = c.handOn(*first);
      EXPECT_EQ(Counted::alive, 1);
      EXPECT_EQ(second->value, 7);
      second.Edit().value = 8;
      EXPECT_EQ((**first).value, 8);
      first.reset();
      EXPECT_EQ(Counted::alive, 1);
      EXPECT_EQ(second->value, 8);
    }
    EXPECT_EQ(Counted::alive, 0);
  }
}

// The parts few procedures have are read as empty until set; an empty text for an empty field sets
// nothing, so a record without them shares the one empty set with every other such record; setting
// one on a record leaves the others alone, and an empty text clears what was set.
TEST(ProcDetails, ExtrasAreMadeOnlyForATextThatIsThere) {
  struct Case {
    const char* name;
    std::string ProcExtras::*field;
  };
  const Case cases[] = {{"example", &ProcExtras::Example},
                        {"see also", &ProcExtras::SeeAlso},
                        {"page header", &ProcExtras::PageHeader},
                        {"external name", &ProcExtras::ExternalName}};
  for (const Case& c : cases) {
    std::cout << "[ case     ] " << c.name << '\n';
    SCOPED_TRACE(c.name);
    ProcDetails procs;
    const auto a = procs.Add("dbo.A", "");
    const auto b = procs.Add("dbo.B", "");
    a->SetExtraText(c.field, "");
    EXPECT_EQ(&a->Extras(), &b->Extras());
    a->SetExtraText(c.field, "text of " + std::string(c.name));
    EXPECT_EQ(a->Extras().*c.field, "text of " + std::string(c.name));
    EXPECT_EQ(b->Extras().*c.field, "");
    EXPECT_NE(&a->Extras(), &b->Extras());
    a->SetExtraText(c.field, "");
    EXPECT_EQ(a->Extras().*c.field, "");
  }
}

// The records of one script share the text of its name; a record of another script gets its own,
// and a record that was given none reads an empty name.
TEST(ProcDetails, RecordsOfOneScriptShareItsName) {
  ProcDetails procs;
  const auto first = procs.SharedFilename("dir/a.sql");
  EXPECT_EQ(procs.SharedFilename("dir/a.sql"), first);
  const auto other = procs.SharedFilename("dir/b.sql");
  EXPECT_NE(other, first);
  EXPECT_EQ(*other, "dir/b.sql");
  EXPECT_EQ(*procs.SharedFilename("dir/a.sql"), "dir/a.sql");

  ProcDetail record;
  EXPECT_EQ(record.SourceFilename(), "");
  record.SetSourceFilename(first);
  EXPECT_EQ(record.SourceFilename(), "dir/a.sql");
  EXPECT_EQ(&record.SourceFilename(), first.get());
}
