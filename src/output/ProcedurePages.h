#pragma once
// The procedure pages: the called/calling links, one page per procedure with its menus, and the
// category memberships the contents and summary pages read later.
#include <cstdint>
#include <string>

#include "foundation/Attributes.h"
#include "foundation/UserInterface.h"
#include "model/ProcDetails.h"
#include "model/RunOptions.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// What the page stage reports while it writes; the host turns it into labels and progress bars.
class OutputProgress {
 public:
  virtual ~OutputProgress() = default;
  virtual void FilePercentage(int32_t /*percent*/) {}
  virtual void WritingProc(const std::string& /*name*/) {}
  virtual void ShowFileProgress(bool /*show*/) {}
  virtual void SetSystemProgress(int32_t /*percent*/) {}
};

// The link pass: each EXEC of a catalogued procedure becomes a called link on the caller and a
// calling link on the callee (also what `tessary analyze` reports).
void LinkCalledProcedures(ProcDetails& procs);
// Both link passes (the called procedures, then LinkObjects). With more than one job the two run
// side by side: they write different links of a record and neither reads what the other writes.
// A failure is passed on as it would be one pass after the other.
void LinkCatalogue(Catalogue& catalogue, int32_t jobs);
// Resolves every record's "##SA" names against the catalogue into its SeeAlsoList.
void ValidateSeeAlso(ProcDetails& procs);
// The page stage: links the catalogue's procedures and their see-also names, writes every
// procedure page (with its example and source pages) and records the category memberships. A
// page that fails is recorded in FailedObjects and reported once at the end; a failure outside
// the pages stops the stage, is reported and recorded for the procedure in hand.
void WriteOutput(const PageSetup& setup, Catalogue& catalogue, OutputLists& lists, OutputProgress& progress,
                 UserInterface& host);
// Turns the executed procedures into called/calling links, then writes every page; a page that
// fails is recorded in FailedObjects and the others are still written. current: the procedure
// whose pages are being written.
void WriteProcs(const PageSetup& setup, Catalogue& catalogue, OutputLists& lists, OutputProgress& progress,
                UserInterface& host, std::string& current, int32_t written, int32_t total);
// The categories (of the output lists, which the pages join) and groups (of the catalogue) that
// the pages look their procedures up in.
struct PageMembers {
  MemberIndex Categories;
  MemberIndex Groups;
};
void WriteProcHTML(const PageSetup& setup, PageMembers& members, OutputLists& lists, const std::string& name,
                   const std::string& file, bool isOverride, ProcDetail& proc);
// Puts the top and bottom menus (and the layout marker) into the page. sourceLink: where the
// record's source is shown (its script's page at its line), or "" when it has none.
void GenerateMenu(const RunOptions& options, std::string& page, const std::string& name, const std::string& seeAlso,
                  const std::string& example, const std::string& appliesTo, const std::string& sourceLink);
std::string GetSeeAlsoListing(const RunOptions& options, const Attributes& seeAlsoList);
// The categories or groups (of those with a description) that the procedure belongs to.
std::string GetAppliesToListing(const RunOptions& options, int32_t& number, const Attributes& descriptions,
                                const MemberIndex& members, const std::string& name, bool separatorFirst);
std::string GetObjectTypeLabel(const std::string& type);
std::string GetSourceLocationLabel(const std::string& fileName);
// The names of the procedures whose pages failed, in list order, joined by ", ".
std::string FailedObjectNames(const Attributes& failedObjects);
// The report shown when pages failed: the failed names in list order, joined by ", ".
std::string FailedObjectsReport(const Attributes& failedObjects);

}  // namespace tessary::output
