#include "analysis/ProcedureRecognition.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/Comments.h"
#include "analysis/DocumentationTags.h"
#include "analysis/ExtendedProperties.h"
#include "analysis/NatureAnalysis.h"
#include "analysis/ObjectRecognition.h"
#include "analysis/ParameterAnalysis.h"
#include "analysis/RaisedErrors.h"
#include "analysis/ResultSetAnalysis.h"
#include "analysis/SourcePositions.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/HiddenMarks.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

namespace {

// A parameter list written against the name ("p(@a int)") does not belong to it; a "(" inside a
// bracketed or quoted name ("[test x (y)]") does, or procedures differing only there would merge.
std::string NameBeforeParameterList(const std::string& identifier, const std::string& stripped) {
  char close = 0;
  for (size_t i = 0; i < identifier.size(); ++i) {
    const char c = identifier[i];
    if (close) {
      if (c == close) close = 0;
    } else if (c == '[' || c == '"') {
      close = c == '[' ? ']' : '"';
    } else if (c == '(') {
      std::string name = identifier.substr(0, i);
      StripDelimiters(name, false, true);
      return name;
    }
  }
  return stripped;
}

// The parameter text of a procedure: nothing before AS, else the parenthesised list or the rest.
void ParseProcedureParameters(ParameterDetails& params, const std::string& name, std::string_view afterName) {
  if (vb::LCase(vb::Trim(vb::Left(afterName, 3))) == "as") return;
  const std::string text(afterName);
  if (vb::Left(text, 1) == "(") {
    ParseDetails(params, name, GetParenValue(text, true));
  } else {
    ParseDetails(params, name, text);
  }
}

// The body of a CLR procedure, "AS EXTERNAL NAME Assembly.Class.Method", which ends its parameters
// and options: where its AS stands in the text after the procedure's name (npos for a T-SQL body),
// and the method's name as written.
struct ExternalBody {
  size_t At = std::string::npos;
  std::string Name;
};

ExternalBody FindExternalBody(std::string_view afterName) {
  for (const auto& m : Regex(R"(\bas\s+external\s+name\s+)").Execute(afterName)) {
    const auto at = static_cast<size_t>(m.FirstIndex);
    if (IsInString(afterName.substr(0, at))) continue;
    const std::string_view rest = afterName.substr(at + static_cast<size_t>(m.Length));
    return {at, std::string(rest.substr(0, IdentifierLength(rest)))};
  }
  return {};
}

// The nature and, unless overridden, the return values, read with the string literals blanked
// unless the body runs dynamic SQL. That copy of the body is gone before AnalyseBody makes its
// own: a long procedure's text is held as few times at once as the reading needs.
void CheckNatureAndReturnValues(BatchState& batch, const std::string& body) {
  const std::string natureText = HasExecuteSQL(body) ? body : BlankStringLiterals(body);
  CheckNature(batch, natureText);
  if (!batch.CurrentOverride) CheckReturnValues(batch, natureText);
}

// What reading a procedure part works with: the batch's state, the host and progress it reports
// to, the override mode, and the file and batch its reports name.
struct PartReading {
  BatchState& Batch;
  UserInterface& Host;
  AnalysisProgress& Progress;
  bool OverrideMode;
  const std::string& FileName;
  int32_t BatchNumber;
};

// The analyses of the body; in override mode the nature comes from the tags alone.
std::string AnalyseBody(const PartReading& reading, std::string body, const std::string& source,
                        const std::string& comments) {
  BatchState& batch = reading.Batch;
  batch.CurrentOverride = IsOverridden(reading.OverrideMode, source);
  CheckNatureAndReturnValues(batch, body);
  if (batch.CurrentOverride) {
    CheckOverrideNature(batch, comments);
    return body;
  }
  body = AdjustInsertSelect(batch, reading.Host, ConcatenateStrings(std::move(body)));
  if ((batch.UsesExecuteSql || batch.ExecutesDynamicSql) && !(batch.ChangesData && batch.UsesTempTables)) {
    CheckModifiesData(batch, body);
    body = AdjustInsertSelect(batch, reading.Host, body);
  }
  CheckResultSets(batch, reading.Host, body,
                  "file [" + reading.FileName + "], batch [" + std::to_string(reading.BatchNumber) + "]");
  return body;
}

bool HasOutputParameter(const ParameterDetails& params) {
  for (const auto& p : params) {
    if (p->Output) return true;
  }
  return false;
}

// The record takes the batch's collections themselves, so procedures of one batch share them.
void Record(Analysis& analysis, const BatchState& batch, const ProcedureRead& read, const std::string& source,
            int32_t sourceFirstLine, const std::string& comments) {
  ProcDetailPtr p = analysis.Catalogue.Procs.Add(read.Name, "");
  p->SourceLine = read.Line;
  p->Override = batch.CurrentOverride;
  p->ChangesData = batch.ChangesData;
  p->Execs = batch.CurrentExecs;
  p->Executes = batch.Executes;
  p->ParameterDetails = read.Params;
  p->ReturnValues = batch.CurrentReturnValues;
  p->Transactional = batch.Transactional;
  p->UsesCursors = batch.UsesCursors;
  p->UsesTempTables = batch.UsesTempTables;
  if (read.OutputParameter) p->OutputParameter = true;
  if (analysis.Options.IncludeSource) {
    p->Source = source;
    p->SourceFirstLine = sourceFirstLine;
  }
  p->SetSourceFilename(analysis.Catalogue.Procs.SharedFilename(analysis.Input.Name));
  p->ResultSets = batch.CurrentResultSets;
  AddHelp(analysis.Host, analysis.Colours, *p, comments);
  p->SetExtraText(&ProcExtras::PageHeader,
                  GetPageHeaderHelp(analysis.Colours, analysis.Configuration.ProjectPageHeader, comments));
  if (analysis.Options.IncludeRaiseErrors) ProcessSystemMessage(p->RaiseErrors.Edit(), read.Name, read.Body);
  p->SetExtraText(&ProcExtras::ExternalName, read.ExternalName);
}

// A piece "present" at p: after nothing but blanks. Moves p past it when found.
bool SkipPiece(std::string_view t, int32_t& p, std::string_view piece, bool lowerCase) {
  if (piece.empty()) return false;
  const size_t at = t.find_first_not_of(' ', static_cast<size_t>(p - 1));
  if (at == std::string_view::npos || t.size() - at < piece.size()) return false;
  const std::string_view here = t.substr(at, piece.size());
  if (lowerCase ? vb::LCase(here) != piece : here != piece) return false;
  p = static_cast<int32_t>(at + piece.size()) + 1;
  return true;
}

std::string_view TrimmedRest(std::string_view t, int32_t p) {
  std::string_view rest = t.substr(std::min(t.size(), static_cast<size_t>(p - 1)));
  const size_t first = rest.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return rest.substr(first, rest.find_last_not_of(' ') - first + 1);
}

// Moves p past a "(" list at p (through the first ")", as GetParamList reads it).
bool SkipList(std::string_view t, int32_t& p) {
  const std::string_view rest = TrimmedRest(t, p);
  if (rest.empty() || rest.front() != '(') return false;
  const size_t close = rest.find(')');
  return close != std::string_view::npos && SkipPiece(t, p, rest.substr(0, close + 1), false);
}

// The 1-based position of the "s" of a SELECT that follows INSERT [INTO] table [WITH (hints)]
// [(list)], with p just after the word insert; 0 when something else follows.
int32_t InsertedSelect(std::string_view t, int32_t p) {
  SkipPiece(t, p, "into ", true);
  SkipPiece(t, p, GetStartPhrase(TrimmedRest(t, p), "<blank/>"), false);
  int32_t hint = p;
  if (SkipPiece(t, hint, "with", true) && SkipList(t, hint)) p = hint;
  SkipList(t, p);  // the column list, or the hints of the older form without WITH
  const std::string phrase = GetStartPhrase(TrimmedRest(t, p), "<blank/>");
  int32_t after = p;
  if (SkipPiece(t, after, phrase, false)) {
    const int32_t first = after - static_cast<int32_t>(phrase.size());
    return vb::LowerAscii(t[static_cast<size_t>(first - 1)]) == 's' ? first : 0;
  }
  return t.substr(static_cast<size_t>(p - 1)) == "s" ? p : 0;
}

// Hides a SELECT by turning its "s" into "i". Changing position p also undoes the changes made
// after p, as rebuilding the text from the unchanged copy after p would.
// Whether c may come before the INSERT in a match of the pattern below: a blank or an apostrophe.
bool MayLeadInsert(char c) { return IsPatternBlank(c) || c == '\''; }

class SelectHider {
 public:
  explicit SelectHider(const std::string& text) : original_(text), w_(text) {}
  void Hide(int32_t p) {
    while (!changed_.empty() && changed_.back() > p) {
      w_[static_cast<size_t>(changed_.back() - 1)] = original_[static_cast<size_t>(changed_.back() - 1)];
      changed_.pop_back();
    }
    w_[static_cast<size_t>(p - 1)] = 'i';
    if (changed_.empty() || changed_.back() != p) changed_.push_back(p);
  }
  const std::string& Text() const { return w_; }

 private:
  const std::string& original_;
  std::string w_;
  std::vector<int32_t> changed_;  // ascending
};

}  // namespace

std::string InternalErrorMessage(const std::string& what, const std::string& fileName, const std::string& details,
                                 const std::string& question) {
  return what + " [" + fileName + "].\r\n\r\nPlease contact Morvane technical support (" + kSupportAddress +
         ") with the following details: \r\n\r\n" + details + "\r\n\r\n" + question;
}

bool IsProcedureBatch(std::string_view text) {
  return WithPrefix("HTMLGenerator::IsProcedureBatch::$",
                    [&] { return Regex(R"((\bcreate|\balter)\s+proc(edure)*\b\s*)").Test(std::string(text) + " "); });
}

std::string GetParamList(const std::string& text) {
  return WithPrefix(
      "HTMLGenerator::GetParamList::$", [&] { return "$ Procedure: "; },
      [&] {
        const int32_t open = vb::InStr(text, "(");
        if (open == 0) return std::string();
        const int32_t close = vb::InStr(open + 1, text, ")");
        return close == 0 ? std::string() : vb::Mid(text, open, close - open + 1);
      });
}

std::string ConcatenateStrings(std::string text) {
  return WithPrefix(
      "HTMLGenerator::ConcatenateStrings::$", [&] { return "$ Procedure: "; },
      [&] {
        // The matches are all found before the text changes, so it is changed where it stands.
        for (const auto& m : Regex(R"([^']{1}'{1}\s*\+{1}\s*'{1}[^']{1})").Execute(text)) {
          text.replace(static_cast<size_t>(m.FirstIndex + 1), static_cast<size_t>(m.Length - 2),
                       static_cast<size_t>(m.Length - 2), ' ');
        }
        return std::move(text);
      });
}

std::string AdjustInsertSelect(const BatchState& batch, UserInterface& host, const std::string& text) {
  return WithPrefix(
      "HTMLGenerator::AdjustInsertSelect::$", [&] { return "$ Procedure: " + batch.CurrentProcedure; },
      [&] {
        std::string t = vb::Replace(text, "\r\n", " ");
        if (!batch.ChangesData && !batch.UsesTempTables) return t;
        SelectHider hider(t);
        Regex(R"(\s+insert\s+|'insert\s+)").ForEachMatchNearWord(t, "insert", MayLeadInsert, [&](const RegexMatch& m) {
          host.Yield();
          if (const int32_t s = InsertedSelect(t, m.FirstIndex + m.Length)) hider.Hide(s);
          return true;
        });
        return hider.Text();
      });
}

namespace {

// ProcessProcedure's reading of each statement of a part, which depends on the part alone; `read`
// gets each statement where its record is to be made.
void ReadProcedures(const PartReading& reading, const std::string& code, const std::string& source,
                    const std::string& comments, int32_t firstLine, const ProcedurePositions* madeAhead,
                    const std::function<void(ProcedureRead)>& read) {
  BatchState& batch = reading.Batch;
  std::vector<RegexMatch> matches;
  // Help text that PRINT or RAISERROR shows defines nothing.
  PrintedStrings printed(code);
  for (RegexMatch& m : Regex(R"((\bcreate|\balter)\s+proc(edure)?\b\s*(as\s+)*)").Execute(code))
    if (!printed.Contain(static_cast<size_t>(m.FirstIndex))) matches.push_back(std::move(m));
  if (matches.empty()) {
    WriteLog("Process procedure called but no procedures found.  File: " + reading.FileName, LogAlways);
    return;
  }
  std::optional<ProcedurePositions> madeHere;
  const ProcedurePositions& positions = madeAhead ? *madeAhead : madeHere.emplace(source, firstLine);
  size_t ordinal = 0;
  for (const auto& m : matches) {
    const size_t statement = ordinal++;
    ParameterDetailsPtr params;
    // The body ends where the next CREATE or ALTER PROCEDURE of the batch begins.
    const int32_t end = statement + 1 < matches.size() ? matches[statement + 1].FirstIndex : vb::Len(code);
    const int32_t from = m.FirstIndex + m.Length;
    std::string rest = vb::LTrim(vb::Mid(code, from + 1, end - from));
    std::string formatted;
    const std::string identifier = GetIdentifer(rest, "Stored procedure", formatted);
    // A view: the rest of a long procedure is not copied again for its name's sake.
    std::string_view afterName = std::string_view(rest).substr(std::min(formatted.size(), rest.size()));
    afterName.remove_prefix(std::min(afterName.find_first_not_of(' '), afterName.size()));
    batch.CurrentProcedure = identifier;
    StripDelimiters(batch.CurrentProcedure, false, true);
    WriteLog("Found stored procedure named [" + batch.CurrentProcedure + "] in file [" + reading.FileName + "]",
             LogProcedures);
    std::string name = NameBeforeParameterList(identifier, batch.CurrentProcedure);
    ExternalBody external = FindExternalBody(afterName);
    ParseProcedureParameters(*params, name, afterName.substr(0, external.At));
    if (name.empty()) continue;
    positions.SetParameterLines(statement, *params);
    batch.CurrentProcedure = name;
    reading.Progress.CurrentProc(name);
    reading.Host.Yield();
    std::string body = AnalyseBody(reading, std::move(rest), source, comments);
    const bool output = batch.CurrentResultSets->Count() == 0 && HasOutputParameter(*params);
    read({std::move(name), std::move(params), std::move(body), std::move(external.Name),
          positions.StatementLine(statement), output});
  }
}

// ProcessProcedure with the part read ahead, or null to read it here.
void ProcessProcedure(Analysis& analysis, const std::string& code, const std::string& source,
                      const std::string& comments, int32_t firstLine, const ProcedurePositions* madeAhead,
                      PartRead* ahead) {
  WithPrefix(
      "HTMLGenerator::ProcessProcedure::$", [&] { return "$ Procedure: " + analysis.Batch.CurrentProcedure; },
      [&] {
        if (!ahead) {
          const PartReading reading{analysis.Batch,      analysis.Host,
                                    analysis.Progress,   analysis.Options.OverrideMode,
                                    analysis.Input.Name, analysis.BatchNumber};
          ReadProcedures(reading, code, source, comments, firstLine, madeAhead, [&](const ProcedureRead& read) {
            Record(analysis, analysis.Batch, read, source, firstLine, comments);
          });
          return;
        }
        // The reports are made again, and each record made in its place with the state it took.
        ahead->Reports->Replay(analysis.Host, analysis.Progress, [&](size_t k) {
          analysis.Batch = std::move(ahead->Statements[k].State);
          Record(analysis, analysis.Batch, ahead->Statements[k].Read, source, firstLine, comments);
        });
        analysis.Batch = std::move(ahead->After);
      });
}

}  // namespace

void ProcessProcedure(Analysis& analysis, const std::string& code, const std::string& source,
                      const std::string& comments, int32_t firstLine, const ProcedurePositions* madeAhead) {
  ProcessProcedure(analysis, code, source, comments, firstLine, madeAhead, nullptr);
}

namespace {

SeparatedText Separate(UserInterface& host, std::string_view text) {
  SeparatedText separated;
  LogRecording recording;
  separated.code = ExtractComments(host, text, separated.comments);
  separated.comments = RestoreHiddenMarks(separated.comments);
  separated.log = recording.Take();
  return separated;
}

// The separation made ahead, its log lines and yields made as separating would make them; else a
// new one.
SeparatedText SeparatedNow(UserInterface& host, const std::string& text, std::optional<SeparatedText>* ahead) {
  if (!ahead || !*ahead) return Separate(host, text);
  SeparatedText& separated = **ahead;
  WriteLogAgain(separated.log, separated.yields, [&host](size_t) { host.Yield(); });
  return std::move(separated);
}

// The batch separated once for every reader that wants it whole. A reader after the first gets the
// same result and the log gets the same lines again, as if the batch were separated anew.
class WholeBatch {
 public:
  WholeBatch(UserInterface& host, const std::string& text, std::optional<SeparatedText>* ahead)
      : host_(host), text_(text), ahead_(ahead) {}
  // A separation of the very same text, made for another reader.
  void Keep(SeparatedText separated) { separated_ = std::move(separated); }
  const SeparatedText& Get() {
    if (separated_) {
      WriteLogAgain(separated_->log);
    } else {
      separated_ = SeparatedNow(host_, text_, ahead_);
    }
    return *separated_;
  }

 private:
  UserInterface& host_;
  const std::string& text_;
  std::optional<SeparatedText>* ahead_;  // the separation made ahead, or null
  std::optional<SeparatedText> separated_;
};

// A host that notes its yields, each as the number of log lines recorded before it.
class YieldCounter : public UserInterface {
 public:
  explicit YieldCounter(const LogRecording& log) : log_(log) {}
  MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override {
    return SilentHost().Message(text, title, buttons, icon);
  }
  void Yield() override { yields_.push_back(log_.Count()); }
  std::vector<size_t> Take() { return std::move(yields_); }

 private:
  const LogRecording& log_;
  std::vector<size_t> yields_;
};

// Separate for a text analysed later: its yields are noted with its log lines.
std::optional<SeparatedText> SeparatedAhead(std::string_view text) {
  try {
    LogRecording log;
    YieldCounter host(log);
    SeparatedText separated = Separate(host, text);
    separated.yields = host.Take();
    return separated;
  } catch (...) {
    return std::nullopt;
  }
}

// The span of the batch that its i-th procedure part covers.
std::pair<size_t, size_t> PartSpan(const BatchPlan& plan, size_t i, size_t batchSize) {
  return {plan.Starts[i], i + 1 < plan.Starts.size() ? plan.Starts[i + 1] : batchSize};
}

// The file's line on which the part that begins at offset `from` of the batch begins.
int32_t PartLine(const LineIndex& batchLines, int32_t firstLine, size_t from) {
  return firstLine + batchLines.LineAt(from) - 1;
}

// The positions of a part, made ahead; none when making them fails (the analysis meets it then).
std::optional<ProcedurePositions> PositionsAhead(std::string_view part, int32_t firstLine) {
  try {
    return ProcedurePositions(std::string(part), firstLine);
  } catch (...) {
    return std::nullopt;
  }
}

bool PartIsWhole(const BatchPlan& plan) { return plan.Starts.size() == 1 && plan.Starts[0] == 0; }

// The questions that decide a batch's readers, each asked where the batch's analysis reaches it.
void PlanProcedures(const RunOptions& options, std::string_view batchText, BatchPlan& plan) {
  plan.IsProcedure =
      options.DocumentProcedures && options.Objects.Has(ObjectKind::Procedure) && IsProcedureBatch(batchText);
  if (plan.IsProcedure) plan.Starts = ProcedureStarts(batchText);
}
bool ReadsObjects(const RunOptions& options, bool isProcedure, std::string_view batchText) {
  return options.Objects.HasObjects() && (isProcedure || IsObjectBatch(batchText));
}
bool ReadsProperties(const RunOptions& options, std::string_view batchText) {
  return options.UseExtendedProperties && IsEMDescriptionBatch(batchText);
}

// What was made ahead of a procedure part; each is null where it is to be made in the part's turn.
struct PartAhead {
  std::optional<SeparatedText>* Separated = nullptr;
  const ProcedurePositions* Positions = nullptr;
  PartRead* Read = nullptr;
};

// One procedure's part of a batch: its own text, comments and state, so that a batch of N
// procedures is analysed in N parts rather than N times whole. Returns the part separated.
SeparatedText ProcessProcedurePart(Analysis& analysis, const std::string& part, int32_t firstLine,
                                   const PartAhead& ahead) {
  SeparatedText separated = SeparatedNow(analysis.Host, part, ahead.Separated);
  ProcessProcedure(analysis, separated.code, part, separated.comments, firstLine, ahead.Positions, ahead.Read);
  if (!analysis.Batch.CurrentProcedure.empty()) {
    AddAppliesToHelp(analysis.Host, analysis.Configuration.AppliesToDescriptions, analysis.Catalogue,
                     separated.comments, analysis.Batch.CurrentProcedure);
  }
  return separated;
}

// About the bytes a part read ahead holds until its turn, besides the result sets it found.
size_t ReadBytes(const PartRead& read) {
  size_t bytes = read.Reports->Bytes();
  for (const PartRead::Statement& statement : read.Statements) bytes += statement.Read.Body.size();
  return bytes;
}

// A part's procedures read for its turn; none when reading fails (the analysis meets it then).
std::optional<PartRead> ReadAhead(const BatchPlace& place, std::string_view part, int32_t firstLine,
                                  const SeparatedText& separated, const ProcedurePositions& positions) {
  try {
    PartRead made;
    BatchState batch(place.Options.CaseSensitive);
    {
      LogRecording log;
      made.Reports = std::make_unique<RecordedReports>(log);
      RecordedReports& reports = *made.Reports;
      const PartReading reading{batch, reports, reports, place.Options.OverrideMode, place.FileName, place.Number};
      ReadProcedures(reading, separated.code, std::string(part), separated.comments, firstLine, &positions,
                     [&](ProcedureRead read) {
                       if (!place.Options.IncludeRaiseErrors) read.Body = std::string();
                       made.Statements.push_back({std::move(read), batch});
                       reports.Mark();
                     });
      reports.KeepLog(log.Take());
    }
    made.After = std::move(batch);
    return made;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

BatchPlan PlanBatch(const RunOptions& options, std::string_view batchText) {
  BatchPlan plan;
  PlanProcedures(options, batchText, plan);
  plan.ReadsObjects = ReadsObjects(options, plan.IsProcedure, batchText);
  plan.ReadsProperties = ReadsProperties(options, batchText);
  return plan;
}

void SeparateAhead(const BatchPlace& place, std::string_view batchText, int32_t firstLine, BatchPlan& plan) {
  if (plan.ReadsObjects) plan.Objects.emplace(batchText);
  if (!plan.Starts.empty()) {
    const LineIndex lines(batchText);
    for (size_t i = 0; i < plan.Starts.size(); ++i) {
      const auto [from, to] = PartSpan(plan, i, batchText.size());
      const std::string_view part = batchText.substr(from, to - from);
      plan.Parts.push_back(SeparatedAhead(part));
      plan.PartLines.push_back(PartLine(lines, firstLine, from));
      plan.Positions.push_back(PositionsAhead(part, plan.PartLines.back()));
      const bool readable = plan.Parts.back() && plan.Positions.back();
      plan.Read.push_back(
          readable ? ReadAhead(place, part, plan.PartLines.back(), *plan.Parts.back(), *plan.Positions.back())
                   : std::nullopt);
    }
  }
  if ((plan.ReadsObjects || plan.ReadsProperties) && !PartIsWhole(plan)) plan.Whole = SeparatedAhead(batchText);
}

size_t ReadAheadBytes(const BatchPlan& plan) {
  size_t bytes = 0;
  for (const std::optional<PartRead>& read : plan.Read)
    if (read) bytes += ReadBytes(*read);
  return bytes;
}

void ProcessBatch(Analysis& analysis, const std::string& batchText, int32_t firstLine, BatchPlan* ahead) {
  const BatchState& batch = analysis.Batch;
  const RunOptions& options = analysis.Options;
  try {
    // Without a plan made ahead, each question is asked where the analysis reaches it.
    BatchPlan plan = ahead ? std::move(*ahead) : BatchPlan{};
    if (!ahead) PlanProcedures(options, batchText, plan);
    WholeBatch whole(analysis.Host, batchText, &plan.Whole);
    if (plan.IsProcedure) {
      std::optional<LineIndex> lines;  // unless the parts' lines were found ahead
      for (size_t i = 0; i < plan.Starts.size(); ++i) {
        if (i > 0) analysis.Batch.Reset(options.CaseSensitive);
        const auto [from, to] = PartSpan(plan, i, batchText.size());
        const bool madeAhead = i < plan.Parts.size();
        const int32_t partLine =
            madeAhead ? plan.PartLines[i] : PartLine(lines ? *lines : lines.emplace(batchText), firstLine, from);
        PartAhead partAhead;
        if (madeAhead) {
          partAhead.Separated = &plan.Parts[i];
          if (plan.Positions[i]) partAhead.Positions = &*plan.Positions[i];
          if (plan.Read[i]) partAhead.Read = &*plan.Read[i];
        }
        // A part that is the whole batch is read where it stands, not copied.
        if (to - from == batchText.size()) {
          whole.Keep(ProcessProcedurePart(analysis, batchText, partLine, partAhead));
        } else {
          ProcessProcedurePart(analysis, batchText.substr(from, to - from), partLine, partAhead);
        }
      }
    }
    if (ahead ? plan.ReadsObjects : ReadsObjects(options, plan.IsProcedure, batchText))
      ProcessObjects(analysis, batchText, whole.Get().comments, firstLine, plan.Objects ? &*plan.Objects : nullptr);
    if (ahead ? plan.ReadsProperties : ReadsProperties(options, batchText)) {
      ProcessEMDescription(analysis.Catalogue.Procs, analysis.Input.Name, batch.CurrentProcedure, whole.Get().code,
                           batchText, options.Objects.HasObjects() ? &analysis.Catalogue.Objects : nullptr);
    }
  } catch (...) {
    const TessaryError error = CurrentError();
    const std::string source = "HTMLGenerator::ProcessBatch::";
    const std::string message = InternalErrorMessage(
        "Brellwick encountered an error processing a batch in file", analysis.Input.Name, error.Description,
        "Do you wish to continue processing with the next batch in the project?");
    if (analysis.Host.Message(message, "Brellwick Internal Exception", MsgButtons::YesNo, MsgIcon::Critical) ==
        MsgResult::Yes) {
      LogError(error.Number, source, message);
      return;
    }
    analysis.StopAfterError = true;
    RaiseError(error.Number, source, message);
  }
}

}  // namespace tessary::inline analysis
