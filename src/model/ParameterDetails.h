#pragma once
// A procedure's parameters and the parameter table of its page.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "foundation/Shared.h"
#include "foundation/SparseText.h"
#include "model/DetailNames.h"

namespace tessary::inline model {

// A parameter's default value and description, both empty in most records: one pointer, and a
// block only while either is written. The default (short where there is one) is held in the
// block; the rarer description is a sparse text of its own.
class ParameterTexts {
 public:
  ParameterTexts() = default;
  ParameterTexts(const ParameterTexts& other)
      : texts_(other.texts_ ? std::make_unique<Texts>(*other.texts_) : nullptr) {}
  ParameterTexts(ParameterTexts&&) noexcept = default;
  ParameterTexts& operator=(const ParameterTexts& other) { return *this = ParameterTexts(other); }
  ParameterTexts& operator=(ParameterTexts&&) noexcept = default;

  const std::string& DefaultValue() const { return texts_ ? texts_->defaultValue : Empty(); }
  const std::string& Description() const { return texts_ ? texts_->description.str() : Empty(); }
  void SetDefaultValue(std::string text);
  void SetDescription(std::string text);

 private:
  struct Texts {
    std::string defaultValue;
    SparseText description;
  };
  static const std::string& Empty();
  Texts& Edit();
  void ReleaseWhenEmpty();
  std::unique_ptr<Texts> texts_;  // null while both are empty
};

class ParameterDetail {
 public:
  DetailName Name;           // without the leading "@"; its key is the cleaned name
  std::string DataType;      // as written, e.g. varchar(20)
  bool Required = false;     // no default value
  bool Output = false;
  int32_t Line = 0;  // the line of its declaration in the procedure's source file; 0 when not known

  // From tags or extended properties (HTML, written as it is).
  const std::string& Description() const { return texts_.Description(); }
  void SetDescription(std::string text) { texts_.SetDescription(std::move(text)); }
  // As written; empty when none.
  const std::string& DefaultValue() const { return texts_.DefaultValue(); }
  void SetDefaultValue(std::string text) { texts_.SetDefaultValue(std::move(text)); }

 private:
  ParameterTexts texts_;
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
using ParameterDetailsPtr = Shared<ParameterDetails>;

}  // namespace tessary::model
