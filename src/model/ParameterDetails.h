#pragma once
// A procedure's parameters and the parameter table of its page.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/SparseText.h"
#include "model/DetailNames.h"

namespace tessary::inline model {

class ParameterDetail {
 public:
  DetailName Name;           // without the leading "@"; its key is the cleaned name
  SparseText Description;    // from tags or extended properties (HTML, written as it is)
  std::string DataType;      // as written, e.g. varchar(20)
  SparseText DefaultValue;   // as written; empty when none
  bool Required = false;     // no default value
  bool Output = false;
  int32_t Line = 0;  // the line of its declaration in the procedure's source file; 0 when not known
};
using ParameterDetailPtr = std::shared_ptr<ParameterDetail>;

class ParameterDetails : public NamedDetails<ParameterDetail> {
 public:
  // A new record keyed by the cleaned name, with the cleaned description; the caller sets the rest.
  ParameterDetailPtr Add(const std::string& name, const std::string& description);
  ParameterDetailPtr AddParameter(const ParameterDetail* parameter);

  // The parameter table (empty for no parameters); syntax receives the call syntax, e.g.
  // "a <i>[,b]</i>, c" when b has a default and showRequired is set.
  std::string HTMLString(std::string& syntax, bool showRequired, bool showOutput, const std::string& section,
                         const std::string& intro, const std::string& column) const;
  std::string HTMLLayoutWithRequiredAndOutput(std::string& syntax, const std::string& section, const std::string& intro,
                                              const std::string& column) const;
  std::string HTMLLayoutWithoutRequiredAndOutput(std::string& syntax, const std::string& section,
                                                 const std::string& intro, const std::string& column) const;

 private:
  // HTMLString with both flags set or both clear; a failure gets errorPrefix in front.
  std::string Layout(std::string& syntax, bool flags, const std::string& section, const std::string& intro,
                     const std::string& column, const std::string& errorPrefix) const;
};
using ParameterDetailsPtr = std::shared_ptr<ParameterDetails>;

}  // namespace tessary::model
