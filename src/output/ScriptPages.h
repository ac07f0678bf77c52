#pragma once
// One source page per script: the script's SQL with its lines numbered, an id per line ("L12"),
// and the names of every catalogued object linked to its page. The objects a script defines share
// its page; each record's "Source" link opens the page at the line of its CREATE or ALTER.
#include <cstdint>
#include <string>

#include "foundation/UserInterface.h"
#include "model/ProcDetails.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// The page of a script, named after its path so that it keeps its name from one build to the
// next: "orders.sql" -> "src-orders.sql.html"; a path with other characters than letters,
// digits, ".", "_" and "-" has them as "_" and a hash of the whole path added
// ("sales/orders.sql" -> "src-sales_orders.sql-<8 hex digits>.html"), so that no two paths share a page.
std::string ScriptPageName(const std::string& sourceFilename);
// The link to a line of a script's page ("src-orders.sql.html#L12"); the page's top when the line
// is not known.
std::string ScriptLineLink(const std::string& sourceFilename, int32_t line);

// A run of the script's lines as the page shows them: a block whose counter starts at firstLine,
// and "<i id="L12"></i>" before each line's HTML (the stylesheet shows the number; copying the
// SQL leaves it out).
std::string NumberedLines(const std::vector<std::string>& lines, int32_t firstLine);

// Writes the page of every script that defines a record with its source (the sources are kept
// only when the run includes them). Each page lists the objects the script defines. current: the
// script whose page is being written.
void WriteScriptPages(const PageSetup& setup, const Catalogue& catalogue, UserInterface& host, OutputLists& lists,
                      std::string& current);

}  // namespace tessary::inline output
