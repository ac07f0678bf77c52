#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "analysis/ScriptReader.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "support/Corpus.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

// The keys a name is tried against: its own, its own in other cases and lengths, the name as it
// stands, and the key of the name before it (the likeliest near miss in a list).
std::vector<std::string> ProbeKeys(const std::string& name, const std::string& before) {
  const std::string key = NameLookupKey(name);
  std::vector<std::string> keys = {key, vb::UCase(key), name, vb::LCase(name), key + "x", NameLookupKey(before)};
  if (!key.empty()) keys.push_back(key.substr(0, key.size() - 1));
  return keys;
}

// Counts, and reports, the probes where IsNameLookupKey says other than comparing the made keys.
int Disagreements(const std::string& name, const std::string& before) {
  int wrong = 0;
  for (const std::string& key : ProbeKeys(name, before)) {
    const bool made = NameLookupKey(name) == key;
    if (IsNameLookupKey(name, key) != made) {
      ADD_FAILURE() << "name [" << name << "] key [" << key << "]: the made keys say " << made;
      ++wrong;
    }
  }
  return wrong;
}

// Names of every shape a catalogue meets.
struct NameCase {
  const char* name;
  std::string text;
};
const std::vector<NameCase> kNames = {
    {"plain", "GetOrders"},
    {"mixed case", "dbo.GetOrders"},
    {"brackets", "[dbo].[Get Orders]"},
    {"escaped bracket", "[a]]b]"},
    {"a stray closing bracket", "dbo]x"},
    {"quoted whole", "'dbo.GetOrders'"},
    {"N-quoted whole", "N'GetOrders'"},
    {"quoted part", "dbo.'Order'"},
    {"apostrophe inside", "[it's]"},
    {"apostrophe in a plain name", "it's"},
    {"outer blanks", "  dbo.Orders "},
    {"a blank at the start", " dbo.Orders"},
    {"a blank at the end", "dbo.Orders "},
    {"blanks inside brackets at the ends", "[ x ]"},
    {"blank after a dot", "dbo. Orders"},
    {"dots only", ".."},
    {"empty", ""},
    {"one blank", " "},
    {"tab at the end", "Orders\t"},
    {"non-ASCII", "dbo.Bestellungen\xc3\x9c"},
    {"non-ASCII in brackets", "[\xc3\x84nderung]"},
    {"temporary table", "#Work"},
    {"dynamic SQL entry", "Dynamic SQL #2"},
};

// Calls found(text) once for every distinct name-like text of the corpus: bracketed, quoted and
// plain parts joined by dots (blanks around the dots kept). Returns how many there were.
template <typename Found>
size_t ForEachCorpusName(const Found& found) {
  const std::string part = R"((\[[^\]\r\n]*\]|N?'[^'\r\n]*'|[^\s.\[\]'(),;=]+))";
  const RegExp& names = Regex(part + R"((\s*\.\s*)" + part + ")*");
  std::set<std::string> seen;
  for (const auto& entry : fs::recursive_directory_iterator(test::CorpusFolder())) {
    if (!entry.is_regular_file() || vb::LCase(entry.path().extension().string()) != ".sql") continue;
    for (const auto& m : names.Execute(ReadScriptFile(entry.path().string())))
      if (seen.insert(m.Value).second && !found(m.Value)) return seen.size();
  }
  return seen.size();
}

// Cleaning a name gives what cleaning it with blanks around gives: those always take the whole
// way, which trims them first.
bool CleanedAsWithBlanksAround(const std::string& name) {
  const std::string wrapped = " " + name + "  ";
  if (CleanName(name) == CleanName(wrapped)) return true;
  ADD_FAILURE() << "name [" << name << "] is cleaned to [" << CleanName(name) << "], with blanks around to ["
                << CleanName(wrapped) << "]";
  return false;
}

}  // namespace

TEST(NameLookupKey, TellingAKeyAgreesWithMakingIt) {
  std::string before = "dbo.getorders";
  for (const NameCase& c : kNames) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Disagreements(c.text, before), 0);
    before = c.text;
  }
}

// The key is the lower case of the cleaned name, made in one step where the name needs no cleaning.
TEST(NameLookupKey, IsTheLowerCaseOfTheCleanedName) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameLookupKey(c.text), vb::LCase(CleanName(c.text)));
  }
}

// Every name-like text of the corpus, alone and with blanks around it.
TEST(NameLookupKeyCorpus, TellingAKeyAgreesWithMakingItForEveryNameInTheCorpus) {
  TESSARY_REQUIRE_CORPUS();
  std::string before;
  int wrong = 0;
  const size_t count = ForEachCorpusName([&](const std::string& name) {
    for (const std::string& text : {name, " " + name + "  "}) wrong += Disagreements(text, before);
    before = name;
    return wrong <= 20;
  });
  EXPECT_LE(wrong, 20) << "too many disagreements to list";
  EXPECT_GT(count, 10000u);
  std::printf("  %zu distinct names\n", count);
}

TEST(NameLookupKeyCorpus, IsTheLowerCaseOfTheCleanedNameForEveryNameInTheCorpus) {
  TESSARY_REQUIRE_CORPUS();
  int wrong = 0;
  ForEachCorpusName([&](const std::string& name) {
    for (const std::string& text : {name, " " + name + "  "}) {
      if (NameLookupKey(text) == vb::LCase(CleanName(text))) continue;
      ADD_FAILURE() << "name [" << text << "]: the key is not the lower case of the cleaned name";
      ++wrong;
    }
    return wrong <= 20;
  });
  EXPECT_EQ(wrong, 0);
}

TEST(CleanName, ANameIsCleanedAsWithBlanksAroundIt) {
  for (const NameCase& c : kNames) {
    std::printf("  %s\n", c.name);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(CleanedAsWithBlanksAround(c.text));
  }
}

TEST(CleanNameCorpus, EveryNameInTheCorpusIsCleanedAsWithBlanksAroundIt) {
  TESSARY_REQUIRE_CORPUS();
  int wrong = 0;
  const size_t count = ForEachCorpusName([&](const std::string& name) {
    wrong += CleanedAsWithBlanksAround(name) ? 0 : 1;
    return wrong <= 20;
  });
  EXPECT_LE(wrong, 20) << "too many names cleaned otherwise to list";
  EXPECT_GT(count, 10000u);
  std::printf("  %zu distinct names\n", count);
}
