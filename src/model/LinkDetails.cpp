/*
 * Stores a procedure's links in a keyed collection and writes them as a two-column HTML table.
 * LinkKey packs a page key's text pointer and a not-linkable flag into one word. Each lookup
 * cleans the name once and makes its lookup key. It looks that key up and, when asked, retries
 * with the other owner form of the name. Add and AddLinkDetail both store through the same keyed
 * base, so the two reach the same records.
 */
#include "model/LinkDetails.h"

#include <utility>
#include <vector>

#include "foundation/ErrorHandler.h"

namespace tessary::inline model {

// Copies the text through the text assignment, which keeps this key's flag, then takes the other's
// flag, so both parts end up equal to other's.
LinkKey& LinkKey::operator=(const LinkKey& other) {
  if (this == &other) return *this;
  *this = other.str();
  SetLinkable(other.Linkable());
  return *this;
}

// Frees this key's block before taking the other's word; other is left as an empty, linkable key
// (word 0).
LinkKey& LinkKey::operator=(LinkKey&& other) noexcept {
  if (this != &other) {
    delete Text();
    bits_ = std::exchange(other.bits_, 0);
  }
  return *this;
}

LinkKey& LinkKey::operator=(std::string text) {
  // The flag is saved apart so it survives the text's block being freed or replaced.
  const std::uintptr_t flag = bits_ & kNotLinkable;
  // A block already held is reused for non-empty text; empty text frees it, so an empty key never
  // holds a block and empty() tests the pointer alone.
  if (std::string* held = Text(); held && !text.empty()) {
    *held = std::move(text);
    return *this;
  }
  delete Text();
  bits_ = flag;
  // Empty text stores no block, leaving only the flag bit in the word.
  if (!text.empty()) bits_ |= reinterpret_cast<std::uintptr_t>(new std::string(std::move(text)));  // NOLINT
  return *this;
}

// An empty key has no block, so it reads as a shared static empty string.
const std::string& LinkKey::str() const {
  static const std::string empty;
  const std::string* text = Text();
  return text ? *text : empty;
}

std::string LinkDetail::HRef() const {
  const std::string name = HtmlEscape(Name);
  // With IndexKey "12_0" and a linkable flag this gives an anchor to 12_0.html; otherwise the
  // escaped name alone.
  if (HasPage()) return "<a class='clsLink' href=\"" + HTMLFileName() + "\">" + name + "</a>";
  return name;
}

LinkDetailPtr LinkDetails::FindWithFallback(const std::string& name, bool ownerFallback) const {
  const std::string cleaned = CleanName(name);
  return FindCleaned(cleaned, NameLookupKey(cleaned), ownerFallback);
}

// The given key is tried first and the other owner form only on a miss with ownerFallback set, so
// an exact match always wins.
LinkDetailPtr LinkDetails::FindCleaned(const std::string& cleaned, const std::string& key, bool ownerFallback) const {
  LinkDetailPtr found = Find(key);
  if (!found && ownerFallback) found = Find(NameLookupKey(OtherOwnerForm(cleaned)));
  return found;
}

// A miss yields a new empty link that is not stored, so changes made through it do not reach the
// collection.
LinkDetailPtr LinkDetails::Item(const std::string& name, bool ownerFallback) const {
  LinkDetailPtr found = FindWithFallback(name, ownerFallback);
  return found ? found : std::make_shared<LinkDetail>();
}

bool LinkDetails::Exists(const std::string& name, bool ownerFallback) const {
  return FindWithFallback(name, ownerFallback) != nullptr;
}

LinkDetailPtr LinkDetails::Add(const std::string& name, const std::string& description, const std::string& indexKey) {
  // The name is cleaned and its key made once, for the lookups and the new link.
  std::string cleaned = CleanName(name);
  const std::string key = NameLookupKey(cleaned);
  // The existing link keeps its name and IndexKey and takes the description cleaned, whereas a new
  // link below takes the description as given.
  if (LinkDetailPtr existing = FindCleaned(cleaned, key, true)) {
    existing->Description = CleanName(description);
    return existing;
  }
  auto link = AddCleaned(std::move(cleaned), key);
  link->Name = link->Name.Key();
  link->Description = description;
  link->IndexKey = indexKey;
  return link;
}

LinkDetailPtr LinkDetails::AddLinkDetail(const LinkDetail* link) {
  auto copy = StoreCopy(link);
  // The copy's page key is cleared, so HasPage is false and it is shown without an anchor until a
  // page key is set again.
  copy->IndexKey.clear();
  return copy;
}

void LinkDetails::AddLinkDetails(const LinkDetails& links) {
  // A snapshot, so that adding a collection to itself cannot walk into its own new entries.
  const std::vector<LinkDetailPtr> snapshot(links.begin(), links.end());
  for (const auto& link : snapshot) AddLinkDetail(link.get());
}

std::string LinkDetails::HTMLString(const std::string& section, const std::string& column) const {
  return WithPrefix("LinkDetails::HTMLString::", [&] {
    // An empty collection writes nothing, not even the section header.
    if (Count() == 0) return std::string();
    std::string html = "<p class='clsSectionHeader'>" + section +
                       "</p><blockquote> <TABLE border=\"0\" cellspacing='0' cellpadding=\"5\" cols=\"2\" "
                       "width=\"90%\"> <TR VALIGN=\"top\"><TD width=\"22%\" class='clsTableHeader'>" +
                       column + "</TD> <TD width=\"68%\" class='clsTableHeader'>Description </TD> </TR>";
    // Rows follow the stored order; the description is written unescaped as HTML, and the trailing
    // &nbsp; gives the cell content even when it is empty.
    for (const auto& link : *this) {
      html += "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableBorderKey'>" + link->HRef() +
              "</TD> <TD width=\"68%\" class='clsTableBorder'>" + link->Description + " &nbsp;</TD> </TR>";
    }
    return html + "</table></blockquote>";
  });
}

}  // namespace tessary::model
