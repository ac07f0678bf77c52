#pragma once
// Links from a procedure or result set to other objects (called and calling procedures, data
// sources) and the two-column link table of a page.
#include <memory>
#include <string>

#include "foundation/SparseText.h"
#include "model/DetailNames.h"

namespace tessary::inline model {

class LinkDetail {
 public:
  DetailName Name;          // cleaned
  SparseText Description;  // shown beside the name as written (HTML)
  SparseText IndexKey;     // the linked procedure's IndexKeyString; empty when it has no page
  bool Linkable = true;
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
};
using LinkDetailsPtr = std::shared_ptr<LinkDetails>;

}  // namespace tessary::model
