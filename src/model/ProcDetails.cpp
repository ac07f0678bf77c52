/*
 * Makes catalogue keys for procedure names and adds procedure records to the catalogue. Each new
 * record gets the next order number. When a record of the same key was already present, the new
 * one also gets the positions of the definitions it replaces. Each lookup normalises the name and
 * makes its key by the case rule; when retry is set, it also tries the other owner form. Records
 * read from one file can share a single file-name string through SharedFilename.
 */
#include "model/ProcDetails.h"

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/ProjectConfiguration.h"

namespace tessary::inline model {

namespace {

// Two uppercase hex digits per byte, high nibble first: "Ab" gives "4162", so the case-sensitive
// key keeps every byte distinct.
std::string HexOfBytes(const std::string& text) {
  static const char* const digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    out += digits[(c / 16) % 16];
    out += digits[c % 16];
  }
  return out;
}

}  // namespace

void ProcDetail::SetExtraText(std::string ProcExtras::*field, std::string text) {
  // An empty text for a field that is empty changes nothing: the extras stay unmade.
  if (!text.empty() || !(Extras().*field).empty()) EditExtras().*field = std::move(text);
}

const std::string& ProcDetail::SourceFilename() const {
  static const std::string none;
  return sourceFilename_ ? *sourceFilename_ : none;
}

std::string ProcDetail::IndexKeyString() const { return std::to_string(IndexKey) + "_" + std::to_string(ObjectType); }

std::string ProcDetails::NormaliseName(const std::string& name) { return CleanName(name); }

std::string ProcDetails::KeyOf(const std::string& normalisedName) const {
  // CaseSensitive is read on every key, so changing it after records are stored would make lookups
  // build keys unlike the stored ones.
  return CaseSensitive ? HexOfBytes(normalisedName) : vb::LCase(normalisedName);
}

ProcDetailPtr ProcDetails::Add(const std::string& name, const std::string& description) {
  return WithPrefix("ProcDetails::Add::", [&] {
    auto record = std::make_shared<ProcDetail>();
    record->Name = NormaliseName(name);
    record->Description = NormaliseName(description);
    record->ObjectType = ObjectType;
    // Pre-increment numbers the first record 1, and a redefinition gets a fresh number instead of
    // the replaced one's.
    record->IndexKey = ++counter_;
    const std::string key = KeyOf(record->Name);
    // The earlier record's own list is copied first and its position appended, so a third
    // definition holds the first two positions in order.
    if (const ProcDetailPtr earlier = KeyedRecords::Find(key)) {
      std::vector<SourcePosition>& earlierDefinitions = record->EditExtras().EarlierDefinitions;
      earlierDefinitions = earlier->Extras().EarlierDefinitions;
      earlierDefinitions.push_back({earlier->SourceFilename(), earlier->SourceLine});
    }
    // The key made above equals LookupKeyOf for this record; storing under it drops the earlier
    // record and appends this one at the end.
    Store(record, key);
    return record;
  });
}

std::string ProcDetails::LookupKeyOf(const ProcDetail& record) const { return KeyOf(record.Name); }

ProcDetailPtr ProcDetails::Find(const std::string& name, bool retry) const {
  const std::string normalised = NormaliseName(name);
  ProcDetailPtr found = KeyedRecords::Find(KeyOf(normalised));
  if (!found && retry) found = KeyedRecords::Find(KeyOf(OtherOwnerForm(normalised)));
  return found;
}

ProcDetailPtr ProcDetails::Item(const std::string& name, bool retry) const {
  ProcDetailPtr found = Find(name, retry);
  // A miss gives an empty record that is not stored, so changes made through it stay out of the
  // catalogue.
  return found ? found : std::make_shared<ProcDetail>();
}

std::shared_ptr<const std::string> ProcDetails::SharedFilename(const std::string& name) {
  // Only the last name is remembered: files given in turn A, B, A make three strings.
  if (!lastFilename_ || *lastFilename_ != name) lastFilename_ = std::make_shared<const std::string>(name);
  return lastFilename_;
}

bool ProcDetails::Exists(const std::string& name, bool retry) const { return Find(name, retry) != nullptr; }

Catalogue::Catalogue(bool caseSensitive) {
  Procs.CaseSensitive = caseSensitive;
  MakeGroupList(AppliesToMembers);
}

}  // namespace tessary::model
