/*
 * Keeps a procedure's result sets in a keyed collection and renders them as the "Output recordset"
 * part of its page. Each record's key is a ResultSetNumber. The collection looks records up by
 * that key trimmed and lower-cased, and Add, Item, Exists and Remove all use that same form,
 * whatever the case flag says. HTMLString walks the keys "1" to Count() and hands each record it
 * finds to ResultSetHTML. ResultSetHTML writes a column table and, when the record has data
 * sources, a second table of them.
 */
#include "model/ResultSets.h"

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"

namespace tessary::inline model {

namespace {

// Lower-casing makes "RS1" and "rs1" one record even in a case-sensitive collection; that flag
// reaches only the column lists.
std::string ResultSetKey(const std::string& key) { return vb::LCase(vb::Trim(key)); }

const char* const kColumnHead =
    "</p><blockquote> <TABLE border=\"0\" cellspacing='0' cellpadding=\"5\" cols=\"2\" width=\"90%\"> "
    "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableHeader'>Column</TD> "
    "<TD width=\"68%\" class='clsTableHeader'>Description</TD> </TR>";
const char* const kDataSourceHead =
    "</TABLE> <BR><BR> <TABLE border=\"0\" cellspacing='0' cellpadding=\"5\" cols=\"2\" width=\"90%\"> "
    "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableHeader'>Data source</TD> "
    "<TD width=\"68%\" class='clsTableHeader'>Description</TD> </TR>";
const char* const kKeyCellStart = "<TR VALIGN=\"top\"> <TD width=\"22%\" class='clsTableBorderKey'><nobr>";
const char* const kKeyCellEnd = "</nobr></TD> <TD width=\"68%\" class='clsTableBorder'>";

// Column names and table names are shown as written in the SQL; the page writer links nothing
// here, so the name is the cell's whole content.
std::string ResultSetHTML(const ResultSet& rs, bool numbered) {
  // The number appears in the heading only when the procedure has more than one result set (see
  // the Count() != 1 argument below).
  std::string html = numbered ? "<p class='clsSectionHeader'>Output recordset " + rs.Key.str() + " </p><p>"
                              : std::string("<p class='clsSectionHeader'>Output recordset </p><p>");
  if (!rs.Description.empty()) html += "<blockquote class='clsObjectDescription'>" + rs.Description + "</blockquote>";
  html += kColumnHead;
  for (const auto& column : *rs.Columns) {
    // Column names are escaped, but descriptions go in as HTML. An empty description becomes a
    // non-breaking space so the cell is not empty.
    html += kKeyCellStart + HtmlEscape(column->Key) + kKeyCellEnd +
            (column->Value.empty() ? std::string("&nbsp;") : column->Value.str()) + "</TD> </TR>";
  }
  if (rs.DataSources->Count() > 0) {
    // kDataSourceHead begins by closing the column table, so the closing tags at the end close
    // whichever table is open.
    html += kDataSourceHead;
    for (const auto& source : *rs.DataSources) {
      const std::string name = HtmlEscape(source->Name);
      html += kKeyCellStart + name + kKeyCellEnd + name + "</TD> </TR>";
    }
  }
  return html + "</TABLE></blockquote>";
}

}  // namespace

ResultSetNumber& ResultSetNumber::operator=(std::string key) {
  // Plain decimal only: a leading zero, a sign or blanks would not read back as written.
  constexpr size_t kMaxDigits = 9;  // within uint32_t
  // For example, "42" is held as the number 42, while "042", "+4", " 4" and the ten-digit
  // "1234567890" are kept as text. Nine digits top out at 999999999, which fits in uint32_t.
  const bool plain = !key.empty() && key.size() <= kMaxDigits && key[0] != '0' &&
                     key.find_first_not_of("0123456789") == std::string::npos;
  number_ = plain ? static_cast<uint32_t>(std::stoul(key)) : 0;
  // An empty key leaves both members empty, so str() gives "". The key "0" fails the leading-zero
  // test and is kept as the text "0".
  if (plain || key.empty()) text_.reset();
  else text_ = std::make_unique<std::string>(std::move(key));
  return *this;
}

std::string ResultSetNumber::str() const {
  // A plain key never stores 0, so a zero here always means the key is text or empty.
  if (number_ != 0) return std::to_string(number_);
  return text_ ? *text_ : std::string();
}

void ResultSet::SetCaseSensitive(bool value) {
  caseSensitive_ = value;
  Columns->SetCaseSensitive(value);
}

ResultSetPtr ResultSets::Add(const std::string& key, const std::string& description) {
  auto rs = std::make_shared<ResultSet>();
  rs->Key = vb::Trim(key);
  rs->Description = vb::Trim(description);
  rs->SetCaseSensitive(caseSensitive_);
  Store(rs);
  return rs;
}

ResultSetPtr ResultSets::AddResultSet(const ResultSet* input) {
  auto rs = std::make_shared<ResultSet>();
  // A null input gets a fresh record that is returned without being stored.
  if (!input) return rs;
  rs->Columns = input->Columns;
  rs->DataSources = input->DataSources;
  rs->Description = input->Description;
  rs->Key = input->Key;
  rs->SetCaseSensitive(input->CaseSensitive());
  Store(rs);
  return rs;
}

std::string ResultSets::LookupKeyOf(const ResultSet& record) const { return ResultSetKey(record.Key.str()); }

ResultSetPtr ResultSets::Item(const std::string& key) const {
  ResultSetPtr found = Find(ResultSetKey(key));
  // Changes made to the returned record for a missing key are not kept anywhere.
  return found ? found : std::make_shared<ResultSet>();
}

bool ResultSets::Exists(const std::string& key) const { return Find(ResultSetKey(key)) != nullptr; }

void ResultSets::Remove(const std::string& key) { Erase(ResultSetKey(key)); }

std::string ResultSets::HTMLString() const {
  return WithPrefix("ResultSets::HTMLString::", [&] {
    std::string html;
    for (int32_t n = 1; n <= Count(); ++n) {
      // Only keys "1" to Count() are rendered. With keys "1" and "3", Count() is 2, so only "1" is
      // shown. Text keys are never shown.
      if (ResultSetPtr rs = Find(ResultSetKey(std::to_string(n)))) html += ResultSetHTML(*rs, Count() != 1);
    }
    return html;
  });
}

}  // namespace tessary::model
