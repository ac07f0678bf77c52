#pragma once
// The tables of a schema and their foreign keys as one drawing: a box per table with its key
// columns, an arrow from each table to the tables its foreign keys reference; each box links to
// the table's page. Laid out by Graphviz in process, written as SVG.
#include <string>
#include <vector>

#include "model/SqlObjects.h"

namespace tessary::inline output {

// The schemas of the catalogue's tables, in order of first appearance ("dbo", "sales").
std::vector<std::string> TableSchemas(const ObjectDetails& objects);
// "schema_dbo.svg": the file of a schema's drawing.
std::string SchemaDiagramFileName(const std::string& schema);
// "schema-dbo.html": the page that shows it.
std::string SchemaPageName(const std::string& schema);
// The drawing of the schema's tables (after the link pass); empty when it has none. A foreign
// key to a table of another schema is drawn to that table, dashed.
std::string SchemaDiagramSvg(const ObjectDetails& objects, const std::string& schema);

}  // namespace tessary::output
