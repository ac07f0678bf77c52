#include "sqltext/Expressions.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline sqltext {

namespace {

bool IsContinuation(char c) { return std::string_view("(+-/~*&").find(c) != std::string_view::npos; }
bool IsWordTerminator(char c) { return std::string_view(" =(+/-['\",").find(c) != std::string_view::npos; }

std::string ObjectSuffix(std::string_view objectName) {
  return objectName.empty() ? std::string() : "$ Object: " + std::string(objectName);
}

bool BeginsWithCase(std::string_view s) { return vb::LCase(vb::Trim(vb::Left(s, 5))) == "case"; }

// One read of an expression. Reads of an expression's parts are frames on an explicit stack, so
// that long chains of operators and deep nesting cannot overflow the call stack. Every result is
// a prefix of the read's text, so a read is described by how many characters it covers.
class ExpressionReader {
 public:
  ExpressionReader(std::string_view text, std::string_view objectName) : text_(text), objectName_(objectName) {}

  size_t Read(bool nested) {
    frames_.push_back(Begin(0, nested));
    std::optional<size_t> childLength;
    for (;;) {
      const size_t index = frames_.size() - 1;
      const std::optional<size_t> callAt = Resume(frames_[index], childLength);
      childLength.reset();
      if (callAt) {
        frames_.push_back(Begin(*callAt, true));
        continue;
      }
      const Frame done = frames_.back();
      frames_.pop_back();
      LogIfNothingRead(done);
      if (frames_.empty()) return done.length;
      childLength = done.length;
    }
  }

 private:
  enum class Kind : uint8_t { Empty, Delimited, Group, Prefix, Word };
  enum class Step : uint8_t { Start, AfterDot, AfterOperator, AfterPrefix, WordLoop, AfterWordPart };

  // A chain of operators takes a frame per operator, so frames are small: positions fit in 32
  // bits (a script is at most 512 MB), and a frame is 16 bytes.
  struct Frame {
    uint32_t start = 0;    // where the read's text begins in the whole text
    uint32_t length = 0;   // characters read so far
    uint32_t childAt = 0;  // where the pending nested read begins, relative to start
    Kind kind = Kind::Empty;
    Step step = Step::Start;
    bool nested = false;
    bool compound = false;  // the pending nested read continues a dotted name
  };

  std::string_view TextOf(const Frame& f) const { return text_.substr(f.start); }

  static size_t NextNonBlank(std::string_view t, size_t from) {
    const auto p = t.find_first_not_of(' ', from);
    return p == std::string_view::npos ? t.size() : p;
  }

  static char At(std::string_view t, size_t i) { return i < t.size() ? t[i] : '\0'; }

  Frame Begin(size_t start, bool nested) const {
    Frame f;
    f.start = start;
    f.nested = nested;
    const std::string_view t = text_.substr(start);
    if (t.empty()) return f;
    const char c = t[0];
    if (c == '\'' || c == '"' || c == '[') {
      f.kind = Kind::Delimited;
    } else if (c == '(') {
      f.kind = Kind::Group;
    } else if (std::string_view("+-~/&*").find(c) != std::string_view::npos ||
               ((c == 'n' || c == 'N') && At(t, 1) == '\'') || t.substr(0, 2) == "::") {
      f.kind = Kind::Prefix;
    } else {
      f.kind = Kind::Word;
    }
    return f;
  }

  // Advances frame f (given the length of the nested read it waited for); returns where a new
  // nested read must begin (relative to the whole text), or nothing when f is complete.
  std::optional<size_t> Resume(Frame& f, std::optional<size_t> child) {
    const std::string_view t = TextOf(f);
    if (child) f.length = f.childAt + *child;
    switch (f.kind) {
      case Kind::Empty:
        return std::nullopt;
      case Kind::Delimited:
        return ResumeDelimited(f, t);
      case Kind::Group:
        return ResumeGroup(f, t);
      case Kind::Prefix:
        return ResumePrefix(f, t);
      case Kind::Word:
        return ResumeWord(f, t);
    }
    return std::nullopt;
  }

  std::optional<size_t> CallAt(Frame& f, size_t relative, Step next) {
    f.childAt = relative;
    f.step = next;
    return f.start + relative;
  }

  // A continuation operator after what was read (past blanks) appends the read from it.
  std::optional<size_t> ContinueAfter(Frame& f, std::string_view t, Step next) {
    const size_t c = NextNonBlank(t, f.length);
    if (c < t.size() && IsContinuation(t[c])) return CallAt(f, c, next);
    return std::nullopt;
  }

  // 'quoted', "quoted" or [bracketed], then ". part" and one continuation operator.
  std::optional<size_t> ResumeDelimited(Frame& f, std::string_view t) {
    if (f.step == Step::Start) {
      int32_t end = 0;
      if (t[0] == '[')
        end = BracketEnd(t);
      else if (t[0] == '\'')
        GetSingleQuotedValue(t, end);
      else
        GetDoubleQuotedValue(t, end);
      f.length = static_cast<size_t>(end);
      if (end == 0) return std::nullopt;
      const size_t c = NextNonBlank(t, f.length);
      if (At(t, c) == '.') return CallAt(f, NextNonBlank(t, c + 1), Step::AfterDot);
      f.step = Step::AfterDot;
    }
    if (f.step == Step::AfterDot) return ContinueAfter(f, t, Step::AfterOperator);
    return std::nullopt;
  }

  // (group); outside a nested read, one continuation operator after it.
  std::optional<size_t> ResumeGroup(Frame& f, std::string_view t) {
    if (f.step != Step::Start) return std::nullopt;
    int32_t end = 0;
    GetParenValue(t, true, end);
    f.length = static_cast<size_t>(end);
    if (f.nested) return std::nullopt;
    return ContinueAfter(f, t, Step::AfterOperator);
  }

  // An operator, N of N'...', or "::", followed by the read after it.
  std::optional<size_t> ResumePrefix(Frame& f, std::string_view t) {
    if (f.step != Step::Start) return std::nullopt;
    if (t[0] == 'n' || t[0] == 'N') return CallAt(f, 1, Step::AfterPrefix);
    const size_t mark = t.substr(0, 2) == "::" ? 2 : 1;
    f.length = mark;
    if (t.size() == mark) return std::nullopt;
    const size_t next = NextNonBlank(t, mark);
    if (t[0] == '*') {
      // A lone "*" is the select-all of a select list; nested, it multiplies.
      if (!f.nested) return std::nullopt;
      if (At(t, next) == ',') {
        f.length = next;
        return std::nullopt;
      }
    }
    return CallAt(f, next, Step::AfterPrefix);
  }

  std::optional<size_t> ResumeWord(Frame& f, std::string_view t) {
    if (f.step == Step::Start) {
      // A ";" ends the statement and so the word, unless it is all there is to read.
      while (f.length < t.size() && !IsWordTerminator(t[f.length]) && !(t[f.length] == ';' && f.length > 0)) ++f.length;
      f.step = Step::WordLoop;
    } else if (f.step == Step::AfterWordPart) {
      if (f.length == f.childAt) {  // the nested read found nothing: keep the blanks before it
        WriteLog(std::string("GetExpression: Empty expression in ") + (f.compound ? "compound " : "") +
                     "nested call.  Input [" + std::string(t) + "].  Call will return with expression of [" +
                     std::string(t.substr(0, f.length)) + "].",
                 LogAlways);
        return std::nullopt;
      }
      if (t[f.length - 1] == ',' || At(t, NextNonBlank(t, f.length)) == ',') return std::nullopt;
    }
    const size_t c = NextNonBlank(t, f.length);
    const char ch = At(t, c);
    if (ch != '\0' && IsContinuation(ch)) {
      if (t.substr(c, 2) == "*=") return std::nullopt;  // the old outer-join operator ends the expression
      f.compound = false;
      return CallAt(f, c, Step::AfterWordPart);
    }
    if (ch == '.' || (f.length > 0 && t[f.length - 1] == '.')) {
      f.compound = true;
      return CallAt(f, c, Step::AfterWordPart);
    }
    if (BeginsWithCase(t.substr(0, f.length))) ReadThroughEnd(f, t, c);
    return std::nullopt;
  }

  // Extends a CASE expression through its END; nothing after END belongs to it.
  void ReadThroughEnd(Frame& f, std::string_view t, size_t c) {
    int32_t offset = 0;
    OffsetForCase(t.substr(c), true, objectName_, offset);
    if (offset > 0) {
      f.length = c + static_cast<size_t>(offset) - 1;
      return;
    }
    WriteLog(
        "Failed to locate end of case statement.  Expression will be returned as is.  A loss of "
        "synchronization may have occured in object [" +
            std::string(objectName_) + "].",
        LogAlways);
  }

  void LogIfNothingRead(const Frame& f) const {
    const std::string_view t = TextOf(f);
    if (t.empty() || t.substr(0, f.length).find_first_not_of(' ') != std::string_view::npos) return;
    WriteLog("Attempt to locate a valid expression for [" + vb::Left(t, 20) + "] in object [" +
                 std::string(objectName_) + "] resulted in no matches.  Processing errors may result.  " +
                 "Recursion set to: " + (f.nested ? "True" : "False"),
             LogAlways);
  }

  std::string_view text_;
  std::string_view objectName_;
  std::vector<Frame> frames_;
};

// How many OffsetForCase calls are in progress on this thread. The END checks of a CASE read the
// expression that follows, which may hold another CASE; past this depth the check is skipped.
// Only the verdicts of such inner calls are affected, and GetExpression never uses them.
thread_local int g_caseDepth = 0;
constexpr int kMaxCaseDepth = 32;

struct CaseDepthGuard {
  CaseDepthGuard() { ++g_caseDepth; }
  ~CaseDepthGuard() { --g_caseDepth; }
};

// Whether what follows an END (rest) looks like the end of the expression it closes.
bool EndsExpression(std::string_view rest, std::string_view objectName) {
  const auto p = rest.find_first_not_of(' ');
  if (p == std::string_view::npos || rest[p] == ',') return true;
  if (g_caseDepth > kMaxCaseDepth) return false;
  const std::string e = GetExpression(rest.substr(p), objectName, false);
  const std::string lower = vb::LCase(e);
  return IsCommand(e) || lower == "from" || lower == "into" || lower == "as" ||
         (!e.empty() && (e.front() == '=' || e.back() == ','));
}

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The next whole word "end" or "case" (any case) at or after from: its start and length (0: none).
std::pair<size_t, size_t> NextCaseWord(std::string_view t, size_t from) {
  for (size_t i = from; i < t.size(); ++i) {
    if (i > 0 && IsWordChar(t[i - 1])) continue;
    for (const std::string_view word : {std::string_view("end"), std::string_view("case")}) {
      if (i + word.size() <= t.size() && vb::EqualsNoCase(t.substr(i, word.size()), word) &&
          (i + word.size() == t.size() || !IsWordChar(t[i + word.size()])))
        return {i, word.size()};
    }
  }
  return {t.size(), 0};
}

}  // namespace

std::string GetExpression(std::string_view text, std::string_view objectName, bool nested, int32_t& endPosition) {
  return WithPrefix(
      "modHelper::GetExpression::$", [&] { return ObjectSuffix(objectName); },
      [&] {
        const size_t length = ExpressionReader(text, objectName).Read(nested);
        endPosition = static_cast<int32_t>(length) + 1;
        return std::string(text.substr(0, length));
      });
}

std::string GetExpression(std::string_view text, std::string_view objectName, bool nested) {
  int32_t end = 0;
  return GetExpression(text, objectName, nested, end);
}

bool OffsetForCase(std::string_view text, bool checkEnd, std::string_view objectName, int32_t& offset) {
  return WithPrefix(
      "modHelper::OffsetForCase::$", [&] { return ObjectSuffix(objectName); },
      [&] {
        offset = 0;
        if (!checkEnd) return false;  // without checkEnd nothing is decided, reported or logged
        const CaseDepthGuard guard;
        int32_t depth = BeginsWithCase(text) ? 0 : 1;
        bool closes = false;
        for (size_t from = 0;;) {
          const auto [at, length] = NextCaseWord(text, from);
          if (length == 0) break;
          from = at + length;
          if (length == 4) {
            ++depth;
            continue;
          }
          offset = static_cast<int32_t>(at + length) + 1;
          closes = EndsExpression(text.substr(at + length), objectName);
          if (depth == 1) break;
          --depth;
        }
        return closes;
      });
}

}  // namespace tessary::sqltext
