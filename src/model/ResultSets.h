#pragma once
// The result sets a procedure returns and the "Output recordset" fragment of its page.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Attributes.h"
#include "foundation/Shared.h"
#include "foundation/SparseText.h"
#include "model/KeyedRecords.h"
#include "model/LinkDetails.h"

namespace tessary::inline model {

// A result set's key: "1", "2", ... as the analysis numbers them, held as the number; any other
// text (from ##RS tags or a catalogue read back) is held as written.
class ResultSetNumber {
 public:
  ResultSetNumber() = default;
  ResultSetNumber(const ResultSetNumber& other) { *this = other.str(); }
  ResultSetNumber(ResultSetNumber&&) noexcept = default;
  ResultSetNumber& operator=(const ResultSetNumber& other) { return *this = other.str(); }
  ResultSetNumber& operator=(ResultSetNumber&&) noexcept = default;
  ResultSetNumber& operator=(std::string key);

  std::string str() const;
  friend bool operator==(const ResultSetNumber& a, const std::string& b) { return a.str() == b; }

 private:
  uint32_t number_ = 0;                // 0: the key is text_ (empty when null)
  std::unique_ptr<std::string> text_;  // null while the key is the number
};

class ResultSet {
 public:
  ResultSetNumber Key;      // "1", "2", ... within its procedure
  SparseText Description;   // from ##RSD tags (HTML)
  // Column name -> description (from ##RS tags). May be shared with another record.
  Shared<Attributes> Columns;
  // The tables and views it reads. May be shared with another record.
  Shared<LinkDetails> DataSources;
  SparseText InsertedTable;  // the target of SELECT ... INTO
  bool SilentMode = false;    // leaves the analysis's warning lines out

  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);  // also for the column names

 private:
  bool caseSensitive_ = false;
};
using ResultSetPtr = std::shared_ptr<ResultSet>;

class ResultSets : public KeyedRecords<ResultSet, ResultSets> {
 public:
  // A new record under the trimmed key (replacing one held there) with the collection's case rule.
  ResultSetPtr Add(const std::string& key, const std::string& description);
  // A new record sharing the input's Columns and DataSources; a missing input adds nothing.
  ResultSetPtr AddResultSet(const ResultSet* input);
  // The stored record, or a new empty record that is not stored.
  ResultSetPtr Item(const std::string& key) const;
  bool Exists(const std::string& key) const;
  void Remove(const std::string& key);
  void RemoveAll() { Clear(); }
  void SetCaseSensitive(bool value) { caseSensitive_ = value; }
  bool CaseSensitive() const { return caseSensitive_; }

  // The fragment for a procedure page, empty when there are no result sets.
  std::string HTMLString() const;

 private:
  friend class KeyedRecords<ResultSet, ResultSets>;
  std::string LookupKeyOf(const ResultSet& record) const;
  bool caseSensitive_ = false;
};
using ResultSetsPtr = Shared<ResultSets>;

}  // namespace tessary::model
