#pragma once
// Links from a procedure or result set to other objects (called and calling procedures, data
// sources) and the two-column link table of a page.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/SparseText.h"
#include "model/DetailNames.h"

namespace tessary::inline model {

// A link's page key (text, empty in most records) and whether the link may point at that page, in
// one word: the flag is the low bit of the text block's address, which is never odd. Reads and is
// assigned as the text; assigning text leaves the flag as it was, a copy takes both.
class LinkKey {
 public:
  LinkKey() = default;
  LinkKey(const LinkKey& other) : LinkKey() { *this = other; }
  LinkKey(LinkKey&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
  LinkKey& operator=(const LinkKey& other);
  LinkKey& operator=(LinkKey&& other) noexcept;
  LinkKey& operator=(std::string text);
  ~LinkKey() { delete Text(); }

  bool Linkable() const { return (bits_ & kNotLinkable) == 0; }
  void SetLinkable(bool linkable) { bits_ = linkable ? bits_ & ~kNotLinkable : bits_ | kNotLinkable; }

  const std::string& str() const;
  operator const std::string&() const { return str(); }  // NOLINT: reads as the text
  operator std::string_view() const { return str(); }     // NOLINT: reads as the text
  bool empty() const { return Text() == nullptr; }
  void clear() { *this = std::string(); }

  friend bool operator==(const LinkKey& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const LinkKey& a, const char* b) { return a.str() == b; }
  friend std::string operator+(const LinkKey& a, std::string_view b) { return a.str() + std::string(b); }
  friend std::ostream& operator<<(std::ostream& out, const LinkKey& key) { return out << key.str(); }

 private:
  static constexpr std::uintptr_t kNotLinkable = 1;
  std::string* Text() const { return reinterpret_cast<std::string*>(bits_ & ~kNotLinkable); }  // NOLINT
  std::uintptr_t bits_ = 0;  // the text's block (null while empty) | kNotLinkable
};

class LinkDetail {
 public:
  DetailName Name;          // cleaned
  SparseText Description;  // shown beside the name as written (HTML)
  // The linked procedure's IndexKeyString, empty when it has no page; not Linkable for a name
  // outside the catalogue.
  LinkKey IndexKey;
  // Whether the name is shown as an anchor to the linked page.
  bool HasPage() const { return IndexKey.Linkable() && !IndexKey.empty(); }
  std::string HTMLFileName() const { return IndexKey.str() + ".html"; }
  // The name (HTML-escaped), as an anchor to the linked page when there is one.
  std::string HRef() const;
};
using LinkDetailPtr = std::shared_ptr<LinkDetail>;

class LinkDetails : public NamedDetails<LinkDetail> {
 public:
  // ownerFallback: when the name is not found, also try it with "dbo." added or removed.
  LinkDetailPtr Item(const std::string& name, bool ownerFallback = false) const;
  bool Exists(const std::string& name, bool ownerFallback = false) const;

  // An existing link (owner fallback included) only takes the cleaned description; otherwise a
  // new link is appended.
  LinkDetailPtr Add(const std::string& name, const std::string& description, const std::string& indexKey);
  // Copies everything but IndexKey.
  LinkDetailPtr AddLinkDetail(const LinkDetail* link);
  void AddLinkDetails(const LinkDetails& links);
  void RemoveAll() { Clear(); }

  std::string HTMLString(const std::string& section, const std::string& column) const;

 private:
  LinkDetailPtr FindWithFallback(const std::string& name, bool ownerFallback) const;
  // The same for a name cleaned already, given with its lookup key.
  LinkDetailPtr FindCleaned(const std::string& cleaned, const std::string& key, bool ownerFallback) const;
};
using LinkDetailsPtr = std::shared_ptr<LinkDetails>;

}  // namespace tessary::model
