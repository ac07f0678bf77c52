#pragma once
// The procedure pages: the called/calling links, one page per procedure with its menus, and the
// category memberships the contents and summary pages read later.
#include <cstdint>
#include <string>

#include "foundation/Attributes.h"

namespace tessary {

class HTMLGenerator;
class ProcDetail;
class ProcDetails;

inline constexpr const char* kSupportAddress = "support@morvane.example";

// The link pass: each EXEC of a catalogued procedure becomes a called link on the caller and a
// calling link on the callee (also what `tessary analyze` reports).
void LinkCalledProcedures(ProcDetails& procs);
// Resolves every record's "##SA" names against the catalogue into its SeeAlsoList.
void ValidateSeeAlso(ProcDetails& procs);
// Turns the executed procedures into called/calling links, then writes every page; a page that
// fails is recorded in FailedObjects and the others are still written.
void WriteProcs(HTMLGenerator& gen, int32_t written, int32_t total);
void WriteProcHTML(HTMLGenerator& gen, const std::string& name, const std::string& file, bool isOverride,
                   ProcDetail& proc);
// Puts the top and bottom menus (and the layout marker) into the page.
void GenerateMenu(const HTMLGenerator& gen, std::string& page, const std::string& name, const std::string& seeAlso,
                  const std::string& example, const std::string& appliesTo, const std::string& file, bool hasSource);
std::string GetSeeAlsoListing(const HTMLGenerator& gen, const Attributes& seeAlsoList);
// The categories or groups (of those with a description) that the procedure belongs to.
std::string GetAppliesToListing(const HTMLGenerator& gen, int32_t& number, const Attributes& descriptions,
                                const Attributes& members, const std::string& name, bool separatorFirst);
std::string GetObjectTypeLabel(const std::string& type);
std::string GetSourceLocationLabel(const std::string& fileName);
// The names of the procedures whose pages failed, in list order, joined by ", ".
std::string FailedObjectNames(const Attributes& failedObjects);
// The report shown when pages failed: the failed names in list order, joined by ", ".
std::string FailedObjectsReport(const Attributes& failedObjects);
// n * 100 / total rounded to the nearest integer, a half to the even neighbour.
int32_t Percentage(int64_t n, int64_t total);

}  // namespace tessary
