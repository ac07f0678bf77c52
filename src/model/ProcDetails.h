#pragma once
// The record of one stored procedure and the run's catalogue of them.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Attributes.h"
#include "foundation/SparseText.h"
#include "foundation/TextList.h"
#include "model/ErrorDetails.h"
#include "model/KeyedRecords.h"
#include "model/LinkDetails.h"
#include "model/OnDemand.h"
#include "model/ParameterDetails.h"
#include "model/ResultSets.h"
#include "model/SqlObjects.h"

namespace tessary::inline model {

// What a procedure returns and executes: names looked up with the run's case rule.
using CasedAttributes = OnDemand<Attributes, CaseRule>;

// The parts of a procedure's record that most procedures leave empty, kept apart so that a
// record without them holds one word for all (a copy of the record shares them, as it shares
// the record's collections).
struct ProcExtras {
  // The definitions this one replaced, earliest first (the same procedure defined again).
  std::vector<SourcePosition> EarlierDefinitions;
  std::string Example;
  std::string SeeAlso;
  OnDemand<Attributes> SeeAlsoList;
  std::string PageHeader;
  std::string ExternalName;  // a CLR procedure's Assembly.Class.Method, as written; empty for T-SQL
};

// Collections are never null; storing one into a record shares it (the analysis hands over its
// per-batch collections, so two procedures of one batch may hold the same ones). Those that only
// some procedures fill are made on their first change (Edit).
class ProcDetail {
 public:
  std::string Name;
  SparseText Description;  // HTML from tags or extended properties
  SparseText Source;        // the creating batch (hidden marks in place), when sources are included
  int32_t SourceLine = 0;  // the line of its CREATE or ALTER in SourceFilename(); 0 when not known
  int32_t SourceFirstLine = 1;  // the line of SourceFilename() on which Source begins
  int32_t IconIndex = 0;
  int32_t IndexKey = 0;
  int32_t ObjectType = 0;
  bool Override = false;
  bool ChangesData = false;
  bool Transactional = false;
  bool UsesCursors = false;
  bool UsesTempTables = false;
  bool Executes = false;
  bool OutputParameter = false;
  ParameterDetailsPtr ParameterDetails;
  CasedAttributes ReturnValues;
  ResultSetsPtr ResultSets;
  OnDemand<ErrorDetails> RaiseErrors;
  CasedAttributes Execs;
  OnDemand<LinkDetails> CalledProcedures;
  OnDemand<LinkDetails> CallingProcedures;
  // Filled only when other kinds of objects are documented (then for most procedures): what the
  // body reads and changes and the functions it calls (as named), and the links the link pass
  // makes of them.
  TextList Reads, Changes, FunctionCalls;
  OnDemand<LinkDetails> CallingTriggers;
  OnDemand<LinkDetails> ObjectsUsed;

  // The script it was read from (empty when not known). The records of one script share the text.
  const std::string& SourceFilename() const;
  void SetSourceFilename(std::shared_ptr<const std::string> name) { sourceFilename_ = std::move(name); }
  void SetSourceFilename(const std::string& name) { sourceFilename_ = std::make_shared<const std::string>(name); }

  // What few procedures have (read as empty until the first change).
  const ProcExtras& Extras() const { return *extras_; }
  ProcExtras& EditExtras() { return extras_.Edit(); }
  // Sets one text of the extras; setting an empty field empty leaves them unmade.
  void SetExtraText(std::string ProcExtras::*field, std::string text);

  // "12_0" for the twelfth record; page names never depend on the procedure's name.
  std::string IndexKeyString() const;
  std::string HTMLFileName() const { return IndexKeyString() + ".html"; }

 private:
  std::shared_ptr<const std::string> sourceFilename_;  // none: empty
  OnDemand<ProcExtras> extras_;
};
using ProcDetailPtr = std::shared_ptr<ProcDetail>;

// Records in the order made; a later definition of a procedure replaces the earlier one, moves to
// the end and takes a new order number, so page names stay unique within a run. The new record
// remembers where the definitions it replaced stood.
class ProcDetails : public KeyedRecords<ProcDetail, ProcDetails> {
 public:
  ProcDetailPtr Add(const std::string& name, const std::string& description);
  // The record, or a new empty record outside the catalogue. retry: also try the name with
  // "dbo." added, or removed when it has it.
  ProcDetailPtr Item(const std::string& name, bool retry = false) const;
  bool Exists(const std::string& name, bool retry = false) const;
  // The record, or null.
  ProcDetailPtr Find(const std::string& name, bool retry) const;
  // The file name's text to share with the records of that file: the one given last when equal.
  std::shared_ptr<const std::string> SharedFilename(const std::string& name);

  bool CaseSensitive = false;  // set before the first Add
  int32_t ObjectType = 0;

  // "[dbo].[Get Order]" -> "dbo.Get Order" (brackets and apostrophes removed, trimmed).
  static std::string NormaliseName(const std::string& name);
  // The catalogue key of a normalised name: hex of its bytes when case-sensitive, else lower case.
  std::string KeyOf(const std::string& normalisedName) const;

 private:
  friend class KeyedRecords<ProcDetail, ProcDetails>;
  std::string LookupKeyOf(const ProcDetail& record) const;
  int32_t counter_ = 0;
  std::shared_ptr<const std::string> lastFilename_;
};
using ProcDetailsPtr = std::shared_ptr<ProcDetails>;

// What the analysis of a run learns: the procedures and other objects, and the members of the applies-to groups
// that their ##AT tags name (group -> records, CR LF between them, a tab between name and page).
struct Catalogue {
  explicit Catalogue(bool caseSensitive = false);
  ProcDetails Procs;
  ObjectDetails Objects;  // functions, views, triggers, tables and table types
  Attributes AppliesToMembers;
};

}  // namespace tessary::model
