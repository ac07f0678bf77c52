#pragma once
// The errors a procedure raises and the "Errors raised" table of its page.
#include <cstdint>
#include <memory>
#include <string>

#include "model/DetailNames.h"

namespace tessary::inline model {

class ErrorDetail {
 public:
  std::string Message;        // empty when raised by number alone
  std::string Identifier;     // shown in the ID column
  int32_t MessageNumber = 0;  // 50000 for an error raised with a message text
  std::string Severity;       // as written; may be empty
  std::string State;          // as written; may be empty
  std::string CollectionKey;
  const std::string& HRef() const { return Identifier; }
};
using ErrorDetailPtr = std::shared_ptr<ErrorDetail>;

// The lookup key of a raised error: its message (its identifier when raised by number) with its
// severity and state, so the same message raised at another severity or state is another row.
std::string ErrorKey(const ErrorDetail& error);

class ErrorDetails : public NamedDetails<ErrorDetail> {
 public:
  // A new record keyed by the cleaned key, nothing else set; replaces a record with the same key.
  ErrorDetailPtr Add(const std::string& key) { return AddKeyed(key); }
  ErrorDetailPtr AddError(const ErrorDetail* error) { return StoreCopy(error); }
  std::string HTMLString() const;
};
using ErrorDetailsPtr = std::shared_ptr<ErrorDetails>;

}  // namespace tessary::model
