#pragma once
// Descriptions of procedures and their parameters from extended-property batches:
//   exec sp_addextendedproperty N'MS_Description', N'text', N'user', N'dbo', N'procedure', N'GetOrder'
//     [, N'parameter', N'@id']
// A description only fills one that is still empty (tags in comments take precedence), and only
// for procedures analysed earlier in the run.
#include <string>
#include <string_view>

#include "model/ProcDetails.h"
#include "model/SqlObjects.h"

namespace tessary::inline analysis {

// True when the batch holds "exec sp_addextendedproperty" setting MS_Description.
bool IsEMDescriptionBatch(std::string_view text);
// Applies every MS_Description call of the batch's code (comments taken out) to the catalogue;
// source is the whole batch, appended to the Source of each procedure described. inputName (the
// script) goes into log lines, procedure (the batch's) into an error report. objects, when given,
// also takes descriptions of tables, views, functions and table types (level 1 TABLE, VIEW,
// FUNCTION, TYPE) and of their columns, parameters and triggers (level 2 COLUMN, PARAMETER, TRIGGER).
void ProcessEMDescription(ProcDetails& procs, const std::string& inputName, std::string_view procedure,
                          const std::string& code, const std::string& source, ObjectDetails* objects = nullptr);

}  // namespace tessary::analysis
