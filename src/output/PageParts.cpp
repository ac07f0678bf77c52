#include "output/PageParts.h"

namespace tessary {

std::string BuildPageHeader(const RunOptions& options, const std::string& pageHeader, const std::string& title) {
  if (!pageHeader.empty()) return pageHeader;
  if (options.ClassicOutput) return {};
  return " <TABLE CLASS=\"stdBanner\" CELLSPACING=\"0\"> <TR> <TD CLASS=\"runninghead\" nowrap>" + title +
         "</TD> <TD CLASS=\"product\" nowrap>" + options.ProjectName + "</TD> </TR> </TABLE>";
}

std::string OutputTypeMarker(const RunOptions& options) { return options.ClassicOutput ? kClassicMarker : ""; }

Attributes LoadMembers(const std::string& records, bool caseSensitive, bool trimString) {
  Attributes members;
  members.SetTrimString(trimString);
  members.SetCaseSensitive(caseSensitive);
  members.SetFieldDelimiterToken("\t");
  members.SetRecordDelimiterToken("\r\n");
  members.SetAttributeString(records);
  return members;
}

void JoinMembers(Attributes& members, const std::string& group, const std::string& name, const std::string& file) {
  members.SetTrimString(false);  // member lists grow far past the default cut
  const std::string current = members.Exists(group) ? members.Item(group)->Value : std::string();
  members.Add(group, current + "\r\n" + name + "\t" + file);
}

}  // namespace tessary
