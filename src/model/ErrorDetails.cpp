/*
 * Keys and renders raised errors. ErrorKey joins the message with severity and state; it uses the
 * identifier when the message is empty. HTMLString writes the whole list as one HTML table, with a
 * header row and then one row per error in list order. Every cell is HTML-escaped, and an empty
 * list gives an empty string, not an empty table.
 */
#include "model/ErrorDetails.h"

#include "foundation/ErrorHandler.h"

namespace tessary::inline model {

std::string ErrorKey(const ErrorDetail& error) {
  // A unit separator cannot stand in a message, so no two different errors share a key.
  return (error.Message.empty() ? error.Identifier : error.Message) + '\x1f' + error.Severity + '\x1f' + error.State;
}

std::string ErrorDetails::HTMLString() const {
  return WithPrefix("ErrorDetails::HTMLString::", [&] {
    // With no errors the page gets no "Errors raised" section at all.
    if (Count() == 0) return std::string();
    std::string html =
        "<p class='clsSectionHeader'>Errors raised</p><blockquote> <TABLE border=\"0\" cellspacing='0' "
        "cellpadding=\"5\"  width=\"90%\"> <TR VALIGN=\"top\"><TD width=\"55%\" class='clsTableHeader'>Message</TD> "
        "<TD width=\"10%\" class='clsTableHeader'>ID</TD> <TD width=\"15%\" class='clsTableHeader'>Severity</TD> "
        "<TD width=\"10%\" class='clsTableHeader'>State</TD> </TR>";
    for (const auto& e : *this) {
      // The ID column shows HRef() rather than Identifier. The message, severity and state cells
      // end in &nbsp;, so an empty value still leaves a cell with content.
      html += "<TR VALIGN=\"top\"> <TD width=\"55%\" class='clsTableBorderKey'>" + HtmlEscape(e->Message) +
              "&nbsp;</TD> <TD width=\"10%\" class='clsTableBorder'>" + HtmlEscape(e->HRef()) +
              "</TD> <TD width=\"15%\" class='clsTableBorder'>" + HtmlEscape(e->Severity) +
              "&nbsp;</TD> <TD width=\"10%\" class='clsTableBorder'>" + HtmlEscape(e->State) + "&nbsp;</TD> </TR>";
    }
    return html + "</TABLE></blockquote>";
  });
}

}  // namespace tessary::model
