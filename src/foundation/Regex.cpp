#define PCRE2_CODE_UNIT_WIDTH 8
#include "foundation/Regex.h"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

#include "foundation/ErrorHandler.h"

namespace tessary::inline foundation {

struct RegExp::Compiled {
  pcre2_code* code = nullptr;
  uint32_t pairs = 1;  // the ovector pairs a match fills: the whole match and each group
  ~Compiled() {
    if (code) pcre2_code_free(code);
  }
};

RegExp::RegExp(std::string pattern, unsigned flags)
    : pattern_(std::move(pattern)), flags_(flags), code_(std::make_unique<Compiled>()) {
  uint32_t options = 0;
  if (flags & RxIgnoreCase) options |= PCRE2_CASELESS;
  options |= (flags & RxMultiLine) ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
  options |= PCRE2_USE_OFFSET_LIMIT;  // for MatchBeginningBy
  pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(ctx, PCRE2_NEWLINE_LF);
  int err = 0;
  PCRE2_SIZE errOffset = 0;
  code_->code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.data()), pattern_.size(), options, &err, &errOffset, ctx);
  pcre2_compile_context_free(ctx);
  if (!code_->code) {
    PCRE2_UCHAR msg[256];
    pcre2_get_error_message(err, msg, sizeof msg);
    throw TessaryError(ErrInvalidArgument, "RegExp",
                       "Invalid pattern [" + pattern_ + "]: " + reinterpret_cast<char*>(msg));
  }
  pcre2_jit_compile(code_->code, PCRE2_JIT_COMPLETE);
  uint32_t groups = 0;
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  code_->pairs = groups + 1;
}

RegExp::~RegExp() = default;

namespace {

// What matching writes to, one set per thread, so that a compiled pattern serves every thread.
// Long scripts need more than PCRE2's default JIT stack of 32 KiB. A match reads its results out
// before it returns, so one match data, grown to the pattern with the most groups, serves every
// pattern of the thread.
class MatchScratch {
 public:
  MatchScratch()
      : stack_(pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr)),
        context_(pcre2_match_context_create(nullptr)) {
    pcre2_jit_stack_assign(context_, nullptr, stack_);
  }
  ~MatchScratch() {
    if (data_) pcre2_match_data_free(data_);
    pcre2_match_context_free(context_);
    pcre2_jit_stack_free(stack_);
  }
  MatchScratch(const MatchScratch&) = delete;
  MatchScratch& operator=(const MatchScratch&) = delete;

  pcre2_match_context* Context() const { return context_; }
  pcre2_match_data* Data(uint32_t pairs) {
    if (!data_ || pcre2_get_ovector_count(data_) < pairs) {
      if (data_) pcre2_match_data_free(data_);
      data_ = pcre2_match_data_create(pairs, nullptr);
    }
    return data_;
  }

 private:
  pcre2_jit_stack* stack_;
  pcre2_match_context* context_;
  pcre2_match_data* data_ = nullptr;
};

MatchScratch& ThreadScratch() {
  static thread_local MatchScratch scratch;
  return scratch;
}

}  // namespace

bool RegExp::MatchAt(std::string_view text, size_t offset, RegexMatch& out) const {
  return MatchBeginningBy(text, offset, PCRE2_UNSET, out);
}

bool RegExp::MatchBeginningBy(std::string_view text, size_t offset, size_t lastStart, RegexMatch& out) const {
  if (offset > text.size()) return false;
  MatchScratch& scratch = ThreadScratch();
  pcre2_match_data* data = scratch.Data(code_->pairs);
  pcre2_set_offset_limit(scratch.Context(), lastStart);
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset, 0, data,
                             scratch.Context());
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) {
    // A match that hits a resource limit is not "no match": report it instead of a wrong result.
    PCRE2_UCHAR msg[256];
    pcre2_get_error_message(rc, msg, sizeof msg);
    throw TessaryError(ErrInvalidArgument, "RegExp",
                       "Matching [" + pattern_ + "] failed: " + reinterpret_cast<char*>(msg));
  }
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
  out.FirstIndex = static_cast<int32_t>(ov[0]);
  out.Length = static_cast<int32_t>(ov[1] - ov[0]);
  out.Value.assign(text.substr(ov[0], ov[1] - ov[0]));
  const uint32_t groups = code_->pairs;
  out.SubMatches.assign(groups - 1, std::string());
  for (uint32_t g = 1; g < groups && g < static_cast<uint32_t>(rc); ++g)
    if (ov[2 * g] != PCRE2_UNSET) out.SubMatches[g - 1].assign(text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
  return true;
}

RegExp::WordScan::WordScan(std::string_view text, std::string_view word) : text_(text), word_(word) {}

size_t RegExp::WordScan::Refreshed(size_t known, char c, size_t from) const {
  if (started_ && (known == std::string_view::npos || known >= from)) return known;
  if (from >= text_.size()) return std::string_view::npos;
  const void* at = std::memchr(text_.data() + from, c, text_.size() - from);
  return at ? static_cast<size_t>(static_cast<const char*>(at) - text_.data()) : std::string_view::npos;
}

size_t RegExp::WordScan::Next(size_t from) {
  const char first = word_[0];
  for (;;) {
    lower_ = Refreshed(lower_, first, from);
    upper_ = Refreshed(upper_, static_cast<char>(first - 'a' + 'A'), from);
    started_ = true;
    const size_t at = std::min(lower_, upper_);
    if (at == std::string_view::npos || at + word_.size() > text_.size()) return std::string_view::npos;
    size_t k = 1;
    while (k < word_.size() && (text_[at + k] | 0x20) == word_[k]) ++k;
    if (k == word_.size()) return at;
    from = at + 1;
  }
}

// A match that begins after the word's last occurrence tried and by its next one begins in the
// run of mayLead characters that leads to that next one (else it would hold a character that is
// neither before its word nor in it); so each occurrence in turn, the pattern is tried only at
// the positions of its run, and no further.
bool RegExp::MatchNearWord(WordScan& occurrences, size_t offset, bool (*mayLead)(char), RegexMatch& out) const {
  const std::string_view text = occurrences.Text();
  for (size_t from = offset;;) {
    const size_t at = occurrences.Next(from);
    if (at == std::string_view::npos) return false;
    size_t start = at;
    while (start > from && mayLead(text[start - 1])) --start;
    if (MatchBeginningBy(text, start, at, out)) return true;
    from = at + 1;
  }
}

std::vector<RegexMatch> RegExp::Execute(std::string_view text) const {
  std::vector<RegexMatch> matches;
  ForEachMatch(text, [&matches](RegexMatch& m) {
    matches.push_back(std::move(m));
    return true;
  });
  return matches;
}

bool RegExp::Test(std::string_view text) const {
  RegexMatch m;
  return MatchAt(text, 0, m);
}

static void AppendReplacement(std::string& out, std::string_view repl, const RegexMatch& m) {
  for (size_t i = 0; i < repl.size(); ++i) {
    const char c = repl[i];
    if (c != '$' || i + 1 >= repl.size()) {
      out += c;
      continue;
    }
    const char n = repl[i + 1];
    if (n == '$') {
      out += '$';
      ++i;
    } else if (n == '&' || n == '0') {
      out += m.Value;
      ++i;
    } else if (n >= '1' && n <= '9' && static_cast<size_t>(n - '0') <= m.SubMatches.size()) {
      out += m.SubMatches[static_cast<size_t>(n - '1')];
      ++i;
    } else {
      out += c;
    }
  }
}

std::string RegExp::Replace(std::string_view text, std::string_view replacement) const {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (const auto& m : Execute(text)) {
    out.append(text.substr(copied, static_cast<size_t>(m.FirstIndex) - copied));
    AppendReplacement(out, replacement, m);
    copied = static_cast<size_t>(m.FirstIndex + m.Length);
  }
  out.append(text.substr(copied));
  return out;
}

namespace {

// The process-wide cache: a pattern is compiled once for every thread.
const RegExp& SharedRegex(std::string_view pattern, unsigned flags) {
  static std::mutex lock;
  static std::map<std::pair<std::string, unsigned>, std::unique_ptr<RegExp>, std::less<>> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto key = std::make_pair(std::string(pattern), flags);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, std::make_unique<RegExp>(key.first, flags)).first;
  return *it->second;
}

struct PatternHash {
  using is_transparent = void;
  size_t operator()(std::string_view pattern) const { return std::hash<std::string_view>()(pattern); }
};

}  // namespace

const RegExp& Regex(std::string_view pattern, unsigned flags) {
  // Each thread keeps the patterns it has used, found by the text without a lock or a copy of it;
  // the shared cache is asked once per thread and pattern. Flags beyond the known sets go to the
  // shared cache directly.
  constexpr unsigned kFlagSets = (RxGlobal | RxIgnoreCase | RxMultiLine) + 1;
  if (flags >= kFlagSets) return SharedRegex(pattern, flags);
  thread_local std::array<std::unordered_map<std::string, const RegExp*, PatternHash, std::equal_to<>>, kFlagSets> seen;
  auto& known = seen[flags];
  if (const auto it = known.find(pattern); it != known.end()) return *it->second;
  const RegExp& compiled = SharedRegex(pattern, flags);
  known.emplace(std::string(pattern), &compiled);
  return compiled;
}

std::string RegexEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace tessary::inline foundation
