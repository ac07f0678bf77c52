/*
 * Tests of the script reader. ReadScriptFile loads a file whole and returns UTF-8 text whatever
 * the file's encoding, DecodeScript does the same for bytes already in memory, and IsValidUtf8
 * judges a byte string. Fixture files holding one text in five encodings must all read as one
 * expected file. A large read reports progress through a callback. Paths that are missing,
 * folders, FIFOs or links to FIFOs raise TessaryError instead of giving short or empty text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/ScriptReader.h"

using namespace tessary;
using namespace tessary::test;

TEST(ScriptReader, EveryEncodingReadsAsTheSameUtf8Text) {
  // ReadFile takes the expected bytes as they stand, so the comparison covers every byte, line
  // ends included.
  const std::string expected = ReadFile(RecognitionFixture("encoding-expected.txt"));
  for (const char* name : {"encoding-utf8.sql", "encoding-utf8-bom.sql", "encoding-utf16le.sql", "encoding-utf16be.sql",
                           "encoding-cp1252.sql"}) {
    // Streaming the name makes a failure show which encoding broke.
    EXPECT_EQ(ReadScriptFile(RecognitionFixture(name)), expected) << name;
  }
}

TEST(ScriptReader, DecodesByteSequences) {
  struct Case {
    const char* what;
    std::string bytes, text;
  };
  // Each case pairs raw bytes with the exact UTF-8 that DecodeScript must return; cases holding
  // zero bytes pass an explicit length, since a plain literal would stop at the first zero, as in
  // the four-byte NUL case.
  const std::vector<Case> cases = {
      {"plain ASCII", "select 1", "select 1"},
      {"empty", "", ""},
      {"UTF-8 mark only", "\xEF\xBB\xBF", ""},
      {"UTF-16 LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"UTF-16 BE", std::string("\xFE\xFF\x00\x41\x20\xAC", 6), "A\xE2\x82\xAC"},
      {"UTF-16 lone high surrogate", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6),
       "\xEF\xBF\xBD"
       "A"},
      {"UTF-16 lone low surrogate", std::string("\xFF\xFE\x00\xDE", 4), "\xEF\xBF\xBD"},
      {"UTF-16 odd last byte", std::string("\xFF\xFE\x41\x00\x42", 5), "A\xEF\xBF\xBD"},
      {"UTF-16 NUL kept", std::string("\xFF\xFE\x00\x00", 4), std::string(1, '\0')},
      {"Windows-1252 euro and unassigned byte", "\x80\x81\xE9", "\xE2\x82\xAC\xC2\x81\xC3\xA9"},
      {"overlong UTF-8 is not UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"encoded surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"truncated UTF-8 is not UTF-8", "a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A"},
      {"valid 4-byte UTF-8 stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeScript(c.bytes), c.text) << c.what;
}

TEST(ScriptReader, LargeFileIsReadWholeAndYieldsEveryFifthChunk) {
  TempDir dir;
  std::string content;
  // Lines are added until the text passes 12 * 4096 + 100 = 49252 bytes, so reading it in
  // 4096-byte chunks takes 13 reads, the last one partial.
  for (int i = 0; content.size() < 4096 * 12 + 100; ++i) content += "select " + std::to_string(i) + "\r\n";
  WriteFile(dir / "big.sql", content);
  int yields = 0;
  // The callback only counts calls; the returned text must equal the written content byte for
  // byte, CR LF included.
  EXPECT_EQ(ReadScriptFile((dir / "big.sql").string(), [&] { ++yields; }), content);
  EXPECT_EQ(yields, 3);  // after chunks 2, 7 and 12 of 13
}

TEST(ScriptReader, FailuresAreReportedNotTruncated) {
  TempDir dir;
  LogCapture log;
  try {
    ReadScriptFile((dir / "missing.sql").string());
    // FAIL returns from the test body, so reaching it ends the test before the folder and FIFO
    // checks run.
    FAIL() << "a missing file must fail";
  } catch (const TessaryError& e) {
    EXPECT_NE(e.Description.find("Cannot open file ["), std::string::npos) << e.Description;
  }
  // A folder opens but is no script: it must not pass as empty text.
  try {
    ReadScriptFile(dir.Path().string());
    FAIL() << "a folder must fail";
  } catch (const TessaryError& e) {
    EXPECT_NE(e.Description.find("] is not a regular file"), std::string::npos) << e.Description;
    // The error also names the reader as its source, not only the message text.
    EXPECT_EQ(e.Source, kScriptReaderSource);
  }
  // Whatever stands at the path when it is opened: a FIFO (also behind a symlink) would block.
  ASSERT_EQ(mkfifo((dir / "pipe.sql").c_str(), 0600), 0);
  // The link points at the FIFO, so the check must look at what the path resolves to, not at the
  // link itself.
  std::filesystem::create_symlink(dir / "pipe.sql", dir / "link.sql");
  for (const char* name : {"pipe.sql", "link.sql"}) {
    try {
      ReadScriptFile((dir / name).string());
      // ADD_FAILURE, unlike FAIL, does not return, so the loop still tries the second name.
      ADD_FAILURE() << name << " is read";
    } catch (const TessaryError& e) {
      EXPECT_NE(e.Description.find("] is not a regular file"), std::string::npos) << e.Description;
    }
  }
}

// Long runs of ASCII are read several bytes at a time: a character, valid or broken, is found at
// every place in and around such a run, at the start, middle and end of the text.
TEST(ScriptReader, EveryCharacterOfAnAsciiTextIsCheckedWhereverItStands) {
  struct Case {
    const char* what;
    std::string character;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"two-byte character", "\xC3\xA9", true},     {"four-byte character", "\xF0\x9F\x98\x80", true},
      {"lone continuation byte", "\x80", false},    {"truncated three-byte character", "\xE2\x82", false},
      {"encoded surrogate", "\xED\xA0\x80", false}, {"byte that starts nothing", "\xFF", false},
  };
  for (const Case& c : cases) {
    std::printf("  %s\n", c.what);
    // The lengths sit around 8-byte blocks: 7, 8 and 9 are just under, on and over one block,
    // while 16 and 23 cover two blocks and nearly three.
    for (size_t length : {0u, 7u, 8u, 9u, 16u, 23u}) {
      // at runs up to and including length, so the character is also tried after the last 'a',
      // e.g. "aaaaaaa" plus the character for length 7.
      for (size_t at = 0; at <= length; ++at) {
        std::string text(length, 'a');
        text.insert(at, c.character);
        EXPECT_EQ(IsValidUtf8(text), c.valid) << c.what << " at " << at << " of " << length;
        // Doubling the text puts the character in twice with a run of 'a' between the copies, so a
        // second, later copy is checked too.
        EXPECT_EQ(IsValidUtf8(text + text), c.valid) << c.what << " twice, at " << at << " of " << length;
      }
    }
  }
}
