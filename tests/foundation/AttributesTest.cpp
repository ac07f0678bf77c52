/*
 * Tests the ordered key/value collection Attributes. Add trims keys and values, folds the case of
 * keys unless case-sensitive, replaces a repeated key by moving it to the end, and cuts both key
 * and value to a length counted in code points. AttributeString and SetAttributeString turn the
 * collection into text and back, using field and record tokens that can be set per collection. The
 * Keys helper flattens a collection into "key=value;" text, so one string check covers both
 * contents and order. Most tests loop over a table of cases, and SCOPED_TRACE names the case that
 * failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/Attributes.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Utf8.h"
#include "support/TestSupport.h"

using namespace tessary;

namespace {

// Walks the items in stored order, so a mismatch shows a wrong order as well as a wrong entry;
// items are reached through ->.
std::string Keys(const Attributes& a) {
  std::string out;
  for (const auto& item : a) out += item->Key + "=" + item->Value + ";";
  return out;
}

// Builds long inputs; a count of zero or below gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// The adds are applied in order, lookup is probed with both Exists and Item, and expectedEntries
// is in the format that Keys produces.
struct NormaliseCase {
  const char* name;
  bool caseSensitive;
  std::vector<std::pair<std::string, std::string>> adds;
  std::string lookup;
  bool found;
  std::string expectedEntries;
};

TEST(Attributes, AddNormalisesAndLooksUp) {
  // Example: in "repeat replaces and moves to the end", k=1 and j=2 are added, then k=3 drops the
  // first k and appends a new one, giving "j=2;k=3;". Without case sensitivity, A followed by a
  // leaves one entry that takes the last spelling.
  const std::vector<NormaliseCase> cases = {
      {"trims spaces only", false, {{"  Alpha ", " x "}}, "alpha", true, "Alpha=x;"},
      {"case-sensitive lookup misses other case", true, {{"  Alpha ", " x "}}, "alpha", false, "Alpha=x;"},
      {"tabs and line breaks stay", false, {{"\tk\r\n", "\tv "}}, "\tk\r\n", true, "\tk\r\n=\tv;"},
      {"case-sensitive keys A and a are two", true, {{"A", "1"}, {"a", "2"}}, "a", true, "A=1;a=2;"},
      {"case-insensitive keys A and a are one", false, {{"A", "1"}, {"a", "2"}}, "A", true, "a=2;"},
      {"repeat replaces and moves to the end", false, {{"k", "1"}, {"j", "2"}, {"k", "3"}}, "K", true, "j=2;k=3;"},
      {"Latin-1 letters fold", false, {{"Éclair", "1"}, {"éclair", "2"}}, "ÉCLAIR", true, "éclair=2;"},
      {"lookup key is trimmed too", false, {{"key", "v"}}, "  KEY  ", true, "key=v;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Attributes a;
    a.SetCaseSensitive(c.caseSensitive);
    for (const auto& [k, v] : c.adds) a.Add(k, v);
    EXPECT_EQ(Keys(a), c.expectedEntries);
    EXPECT_EQ(a.Exists(c.lookup), c.found);
    // Item of a missing key returns an item with an empty key rather than nothing, so reading
    // ->Key is allowed on both outcomes.
    EXPECT_EQ(a.Item(c.lookup)->Key.empty(), !c.found);
  }
}

// Case-sensitive keys are told apart by their UTF-8 bytes (after trimming), letters outside
// ASCII included; case-insensitive ones fold them.
TEST(Attributes, CaseSensitiveKeysDifferByTheirBytes) {
  Attributes a;
  a.SetCaseSensitive(true);
  // " Ab " trims to "Ab", which replaces the first Ab and moves it after AB; this gives the order
  // AB, Ab, é, É.
  for (const char* key : {"Ab", "AB", " Ab ", "é", "É"}) a.Add(key, key);
  EXPECT_EQ(Keys(a), "AB=AB;Ab=Ab;é=é;É=É;");
  EXPECT_TRUE(a.Exists("é"));
  EXPECT_FALSE(a.Exists("aB"));
  Attributes b;
  // Folded, Ab, AB and " Ab " collapse into one entry that keeps the last spelling, and é and É
  // collapse the same way.
  for (const char* key : {"Ab", "AB", " Ab ", "é", "É"}) b.Add(key, key);
  EXPECT_EQ(Keys(b), "Ab=Ab;É=É;");
}

TEST(Attributes, AddReturnsTheStoredItemAndItemOfMissingKeyIsNotStored) {
  Attributes a;
  // Add hands back the stored item itself, so a write through it lands in the collection without
  // being trimmed.
  a.Add("k", "1")->Value = " changed ";
  EXPECT_EQ(a.Item("k")->Value, " changed ");  // direct changes are not normalised
  // Loading text resets the change flag, so the direct write on the next line is tested against a
  // clean state.
  a.SetAttributeString("x=1\r\n");
  a.Item("x")->Value = "2";
  EXPECT_FALSE(a.ContentsChanged());  // nor do they count as a change
  // Writing to the detached item of a missing key adds nothing to the collection.
  auto missing = a.Item("nope");
  missing->Value = "v";
  EXPECT_EQ(a.Count(), 1);
  EXPECT_FALSE(a.Exists("nope"));
  EXPECT_TRUE(missing->Key.empty());
}

TEST(Attributes, CutsTo255CodePointsWithoutSplittingCharacters) {
  struct Case {
    const char* name;
    std::string value;
    bool trim;
    int32_t length;
    std::string expected;
  };
  const std::string ascii300 = Repeat("a", 300);
  // The trim flag controls the cut as well: with it off, 300 characters stay whole. Trimming comes
  // before cutting, so "abc d" cut to 4 keeps its inner space. A lead byte without its
  // continuation bytes counts as one character.
  const std::vector<Case> cases = {
      {"ascii cut to 255", ascii300, true, 255, Repeat("a", 255)},
      {"no cut without TrimString", ascii300, false, 255, ascii300},
      {"two-byte characters count once", Repeat("é", 300), true, 255, Repeat("é", 255)},
      {"three-byte characters count once", Repeat("€", 10), true, 4, Repeat("€", 4)},
      {"four-byte characters count once", "a" + Repeat("😀", 3), true, 2, "a😀"},
      {"a stray lead byte is one character",
       "\xE2"
       "A\xC3\xA9",
       true, 2,
       "\xE2"
       "A"},
      {"cut after trimming", "  " + Repeat("b", 10) + "  ", true, 5, "bbbbb"},
      {"a space at the cut stays", "abc d", true, 4, "abc "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Attributes a;
    a.SetTrimString(c.trim);
    a.SetAttributeLength(c.length);
    // The same value is added once as a value and once as a key, so the cut is checked on both.
    EXPECT_EQ(a.Add("k", c.value)->Value, c.expected);
    EXPECT_EQ(a.Add(c.value, "v")->Key, c.expected);
  }
}

TEST(Attributes, RemoveAndAttributeLengthMarkContentsChanged) {
  Attributes a;
  EXPECT_FALSE(a.ContentsChanged());
  a.SetAttributeString("a=1\r\nb=2\r\n");
  EXPECT_FALSE(a.ContentsChanged());
  // Removing a key that is not there still sets the change flag, and the count stays at 2.
  a.Remove("missing");
  EXPECT_TRUE(a.ContentsChanged());
  EXPECT_EQ(a.Count(), 2);

  a.SetAttributeLength(300);  // raising keeps the entries
  EXPECT_EQ(a.Count(), 2);
  a.SetAttributeString("a=1\r\n");
  // The single entry "a=1" is far shorter than 100 and is still dropped; changing the length does
  // not cut entries, it clears them.
  a.SetAttributeLength(100);  // lowering empties the collection
  EXPECT_EQ(a.Count(), 0);
  EXPECT_TRUE(a.ContentsChanged());
  EXPECT_EQ(a.AttributeLength(), 100);
}

TEST(Attributes, AttributeStringRoundTripsWithAnyTokens) {
  struct Case {
    const char* name;
    std::string field, record;
    std::vector<std::pair<std::string, std::string>> adds;
    std::string text;
  };
  // Each record is key, field token, value and record token, the last record included. An empty
  // collection gives empty text, and with a tab as the field token a value may hold "=".
  const std::vector<Case> cases = {
      {"defaults", "=", "\r\n", {{"a", "1"}, {"b", "2"}}, "a=1\r\nb=2\r\n"},
      {"empty collection", "=", "\r\n", {}, ""},
      {"name lists use tab and CR LF", "\t", "\r\n", {{"dbo.a", "x=y"}}, "dbo.a\tx=y\r\n"},
      {"project file tokens",
       "\xC2\xB4",
       "\xC2\xB5",
       {{"Key", "v"}, {"K2", ""}},
       "Key\xC2\xB4v\xC2\xB5K2\xC2\xB4\xC2\xB5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Attributes a;
    a.SetFieldDelimiterToken(c.field);
    a.SetRecordDelimiterToken(c.record);
    for (const auto& [k, v] : c.adds) a.Add(k, v);
    EXPECT_EQ(a.AttributeString(), c.text);
    Attributes b;
    b.SetFieldDelimiterToken(c.field);
    b.SetRecordDelimiterToken(c.record);
    // A second collection loaded from the text must match the first, which proves the round trip.
    b.SetAttributeString(c.text);
    EXPECT_EQ(Keys(b), Keys(a));
  }
}

// The inner collection's text is stored as one value of the outer collection. It has its own
// two-byte tokens, so they do not split the outer records, and trimming is off so the value is
// kept byte for byte.
TEST(Attributes, AttributeStringNestsWithDifferentTokens) {
  Attributes inner;
  inner.SetFieldDelimiterToken("\xC2\xB6");
  inner.SetRecordDelimiterToken("\xC2\xB7");
  inner.SetTrimString(false);
  inner.Add("a.sql", "a.sql");
  inner.Add("b.sql", "b.sql");
  Attributes outer;
  outer.SetFieldDelimiterToken("\xC2\xB4");
  outer.SetRecordDelimiterToken("\xC2\xB5");
  outer.SetTrimString(false);
  outer.Add("Files", inner.AttributeString());
  Attributes back;
  back.SetFieldDelimiterToken("\xC2\xB4");
  back.SetRecordDelimiterToken("\xC2\xB5");
  back.SetAttributeString(outer.AttributeString());
  Attributes files;
  files.SetFieldDelimiterToken("\xC2\xB6");
  files.SetRecordDelimiterToken("\xC2\xB7");
  files.SetAttributeString(back.Item("Files")->Value);
  EXPECT_EQ(Keys(files), "a.sql=a.sql;b.sql=b.sql;");
}

// Collections share their tokens until one sets its own: a token set on a copy (made by copying
// or by assignment, of a collection with default or with own tokens) changes the copy only.
TEST(Attributes, ATokenSetOnACopyLeavesTheOriginalAlone) {
  struct Case {
    const char* name;
    std::string originalField;  // empty: the original keeps the defaults
    bool assign;
    bool setRecord;  // else the field token
    std::string originalText, copyText;
  };
  // Each setting is tried on a copy of a collection that kept the defaults and on one of a
  // collection that set its own field token.
  const std::vector<Case> cases = {
      {"copy of defaults, field token", "", false, false, "a=1\r\n", "a\t1\r\n"},
      {"copy of defaults, record token", "", false, true, "a=1\r\n", "a=1;"},
      {"assigned from defaults, field token", "", true, false, "a=1\r\n", "a\t1\r\n"},
      {"copy of own tokens, field token", ":", false, false, "a:1\r\n", "a\t1\r\n"},
      {"copy of own tokens, record token", ":", false, true, "a:1\r\n", "a:1;"},
      {"assigned from own tokens, record token", ":", true, true, "a:1\r\n", "a:1;"},
  };
  for (const auto& c : cases) {
    std::cout << "case: " << c.name << "\n";
    SCOPED_TRACE(c.name);
    Attributes original;
    if (!c.originalField.empty()) original.SetFieldDelimiterToken(c.originalField);
    original.Add("a", "1");
    Attributes copy;
    if (c.assign) {
      // Copy assignment here; the other branch copy-constructs a temporary and move-assigns it.
      copy = original;
    } else {
      copy = Attributes(original);
    }
    if (c.setRecord) {
      copy.SetRecordDelimiterToken(";");
    } else {
      copy.SetFieldDelimiterToken("\t");
    }
    EXPECT_EQ(original.AttributeString(), c.originalText);
    EXPECT_EQ(copy.AttributeString(), c.copyText);
    // A fresh collection still has the default tokens, so setting a token on the copy did not
    // change a shared default.
    EXPECT_EQ(Attributes().FieldDelimiterToken(), "=");
    EXPECT_EQ(Attributes().RecordDelimiterToken(), "\r\n");
  }
}

TEST(Attributes, LoadSkipsRecordsWithoutFieldTokenAndNormalises) {
  Attributes a;
  a.Add("old", "gone");
  // "a=1=2" splits at the first field token, so its value is "1=2". "nokey" and the empty record
  // are skipped, and "b = 3" is trimmed. "A=4" replaces a, moves to the end and takes the spelling
  // A. A last record without a record token is still read, and the old entry is cleared.
  a.SetAttributeString("a=1=2\r\nnokey\r\n\r\nb = 3\r\nA=4");
  EXPECT_EQ(Keys(a), "b=3;A=4;");  // a repeated key keeps its last value, at its last position
  a.SetAttributeString("a=1=2\r\nnokey\r\n\r\nb = 3");
  EXPECT_EQ(Keys(a), "a=1=2;b=3;");
  // Loading does not count as a change, even after earlier Adds.
  EXPECT_FALSE(a.ContentsChanged());
  a.SetAttributeString("");
  EXPECT_EQ(a.Count(), 0);
}

// No fixed cap below what memory allows: a category or a project of more than 32,768 entries is
// read back whole (the limit of a 16-bit count once made a large build fail after its pages).
TEST(Attributes, LoadsMoreRecordsThanASixteenBitCount) {
  std::string text;
  // 40000 is above 32768, the count a signed 16-bit counter can hold.
  for (int i = 0; i < 40000; ++i) text += "k" + std::to_string(i) + "=v\r\n";
  Attributes a;
  a.SetAttributeString(text);
  EXPECT_EQ(a.Count(), 40000);
  EXPECT_EQ(a.Item("k39999")->Value, "v");
  Attributes copy;
  copy.SetAttributeString(a.AttributeString());
  EXPECT_EQ(copy.Count(), 40000);
}

TEST(Attributes, SortByKeyOrdersWithoutRegardToCase) {
  struct Case {
    const char* name;
    bool sortable;
    int32_t order;
    std::vector<std::string> keys;
    std::string expected;
  };
  // Order 1 sorts up and any other value sorts down; when sorting is turned off, SortByKey leaves
  // the order of adding.
  const std::vector<Case> cases = {
      {"ascending", true, 1, {"beta", "Alpha", "gamma"}, "Alpha=v;beta=v;gamma=v;"},
      {"descending for any other order", true, 0, {"beta", "Alpha", "gamma"}, "gamma=v;beta=v;Alpha=v;"},
      {"not sortable keeps the order", false, 1, {"beta", "Alpha", "gamma"}, "beta=v;Alpha=v;gamma=v;"},
      {"empty", true, 1, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Attributes a;
    a.SetSortable(c.sortable);
    for (const auto& k : c.keys) a.Add(k, "v");
    a.SortByKey(c.order);
    EXPECT_EQ(Keys(a), c.expected);
  }
}

TEST(Attributes, SortKeepsLongEntriesWhole) {
  struct Case {
    const char* name;
    std::string longKey, longValue;
  };
  // 257 characters: 128, a dot, then 128.
  const std::string name257 = Repeat("s", 128) + "." + Repeat("n", 128);
  const std::vector<Case> cases = {
      {"a 128+128-character schema and name", name257, "1_0.html"},
      {"a description of 300 characters", "b", Repeat("x", 300)},
      {"300 two-byte characters", Repeat("é", 300), Repeat("é", 300)},
  };
  for (const auto& c : cases) {
    std::cout << "case: " << c.name << "\n";
    SCOPED_TRACE(c.name);
    Attributes a;
    a.Add("c", "short");
    a.Add(c.longKey, c.longValue);
    a.Add(c.longKey.substr(0, c.longKey.size() - 1) + "~", "last");  // differs from the long key at its end only
    a.Add("a", "1");
    a.SortByKey(1);
    std::vector<std::string> keys;
    for (const auto& item : a) keys.push_back(item->Key);
    std::vector<std::string> sorted = keys;
    // The expected order is a plain comparison of the case-folded keys.
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& x, const std::string& y) { return utf8::FoldCase(x) < utf8::FoldCase(y); });
    EXPECT_EQ(keys, sorted);
    ASSERT_EQ(a.Count(), 4);
    // Each entry must still be found whole after the sort, with its key and value unchanged.
    EXPECT_EQ(a.Item(c.longKey)->Value, c.longValue);
    EXPECT_EQ(a.Item(c.longKey)->Key, c.longKey);
  }
}

// A collection of a few entries is searched in order and a larger one through a hash table: both
// find entries without regard to case, keep the order of adding, move a replaced entry to the end
// and forget a removed one; a copy is looked up on its own.
TEST(Attributes, LooksUpAlikeAtEverySize) {
  for (const int size : {1, 8, 9, 40}) {
    SCOPED_TRACE("size " + std::to_string(size));
    Attributes list;
    std::string order;
    for (int k = 0; k < size; ++k) {
      list.Add("Key" + std::to_string(k), "v" + std::to_string(k));
      // Key0 is left out of order because it is added again below as key0, which moves it to the
      // end with the new spelling.
      if (k > 0) order += "Key" + std::to_string(k) + "=v" + std::to_string(k) + ";";
    }
    // Lookups in upper case check that folding works at every size.
    for (int k = 0; k < size; ++k) EXPECT_EQ(list.Item("KEY" + std::to_string(k))->Value, "v" + std::to_string(k));
    list.Add("key0", "again");
    EXPECT_EQ(Keys(list), order + "key0=again;");
    // For size 1, middle is Key0, whose entry is now spelled key0; removing it without regard to
    // case leaves a count of 0 and the check loop below does not run.
    const std::string middle = "Key" + std::to_string(size / 2);
    Attributes copy = list;
    list.Remove(middle);
    EXPECT_FALSE(list.Exists(middle));
    EXPECT_EQ(list.Count(), size - 1);
    EXPECT_TRUE(copy.Exists(middle));
    EXPECT_EQ(copy.Count(), size);
    // Probes the lower-case spellings, so removal is checked without regard to case too.
    for (int k = 1; k < size; ++k) {
      const std::string key = "key" + std::to_string(k);
      EXPECT_EQ(list.Exists(key), k != size / 2) << key;
    }
    // After RemoveAll, even the replaced entry key0 can no longer be found.
    list.RemoveAll();
    EXPECT_FALSE(list.Exists("key0"));
    EXPECT_EQ(Keys(list), "");
  }
}

// An item's value reads as written whether it is empty or not, and a copied collection's values
// are its own: emptying, appending to or replacing one leaves the other collection's alone.
TEST(Attributes, ValuesReadAsWrittenAndCopiesKeepTheirOwn) {
  Attributes a;
  a.Add("none", "");
  a.Add("one", "text");
  a.Add("long", std::string(40, 'v'));
  Attributes copy = a;
  // The value is written three ways: by assignment, with += and with Edit, which hands the
  // callback the stored string.
  copy.Item("one")->Value = "";
  copy.Item("none")->Value += "added";
  copy.Item("long")->Value.Edit([](std::string& text) { text.clear(); });
  EXPECT_EQ(a.Item("none")->Value, "");
  EXPECT_EQ(a.Item("one")->Value, "text");
  EXPECT_EQ(a.Item("long")->Value, std::string(40, 'v'));
  EXPECT_TRUE(copy.Item("one")->Value.empty());
  EXPECT_EQ(copy.Item("none")->Value, "added");
  EXPECT_TRUE(copy.Item("long")->Value.empty());
  // The copy's text keeps the order of adding and shows its own changed values.
  EXPECT_EQ(copy.AttributeString(), "none=added\r\none=\r\nlong=\r\n");
}
