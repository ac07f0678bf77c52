#include "output/CatalogueJson.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/WorkAhead.h"
#include "sqltext/HiddenMarks.h"

namespace tessary::inline output {

namespace {

using nlohmann::json;

std::string Shown(const std::string& text) { return RestoreHiddenMarks(text); }

// The document's items are written once, below, to an `Out` of either form: JsonTree builds the
// nlohmann value; JsonText writes the text that value's dump(2) gives, without building it. An
// object's keys come in ascending order, the order the library keeps them in (JsonText checks it).
// Out: Key(name), Value(text | number | bool), Object(fill), Array(fill): a value goes after the
// key before it, or at the end of the array being filled.

// One JSON object per item, in collection order: the members of an array.
template <class Out, class Items, class Write>
void ObjectsOf(Out& out, const Items& items, Write write) {
  for (const auto& item : items) out.Object([&] { write(*item); });
}
template <class Out, class Items, class Write>
void ArrayOf(Out& out, const Items& items, Write write) {
  out.Array([&] { ObjectsOf(out, items, write); });
}

template <class Out>
void Field(Out& out, std::string_view key, const auto& value) {
  out.Key(key);
  out.Value(value);
}
template <class Out>
void Text(Out& out, std::string_view key, const std::string& text) {
  Field(out, key, Shown(text));
}

template <class Out>
void KeyedTexts(Out& out, const Attributes& list, const char* keyName) {
  ArrayOf(out, list, [&](const AttributeItem& item) {
    Text(out, "description", item.Value);
    Text(out, keyName, item.Key);
  });
}

template <class Out>
void Parameters(Out& out, const ParameterDetails& params) {
  ArrayOf(out, params, [&](const ParameterDetail& p) {
    Text(out, "dataType", p.DataType);
    Text(out, "defaultValue", p.DefaultValue());
    Text(out, "description", p.Description());
    Field(out, "line", p.Line);
    Text(out, "name", p.Name);
    Field(out, "output", p.Output);
    Field(out, "required", p.Required);
  });
}

template <class Out>
void Links(Out& out, const LinkDetails& links, bool withIndexKey) {
  ArrayOf(out, links, [&](const LinkDetail& link) {
    Text(out, "description", link.Description);
    if (withIndexKey) Field(out, "indexKey", std::string_view(link.IndexKey));
    Text(out, "name", link.Name);
  });
}

template <class Out>
void ResultSetsOf(Out& out, const ResultSets& sets) {
  ArrayOf(out, sets, [&](const ResultSet& rs) {
    out.Key("columns");
    KeyedTexts(out, *rs.Columns, "name");
    out.Key("dataSources");
    Links(out, *rs.DataSources, false);
    Text(out, "description", rs.Description);
    Text(out, "insertedTable", rs.InsertedTable);
    Field(out, "key", rs.Key.str());
  });
}

template <class Out>
void Errors(Out& out, const ErrorDetails& errors) {
  ArrayOf(out, errors, [&](const ErrorDetail& e) {
    Text(out, "identifier", e.Identifier);
    Text(out, "message", e.Message);
    Field(out, "messageNumber", e.MessageNumber);
    Text(out, "severity", e.Severity);
    Text(out, "state", e.State);
  });
}

template <class Out>
void Procedure(Out& out, const ProcDetail& p, bool includeSource) {
  out.Key("calledProcedures");
  Links(out, *p.CalledProcedures, true);
  out.Key("callingProcedures");
  Links(out, *p.CallingProcedures, true);
  Field(out, "changesData", p.ChangesData);
  Text(out, "description", p.Description);
  out.Key("errors");
  Errors(out, *p.RaiseErrors);
  Text(out, "example", p.Extras().Example);
  out.Key("execs");
  KeyedTexts(out, *p.Execs, "name");
  Field(out, "executes", p.Executes);
  if (!p.Extras().ExternalName.empty()) Text(out, "externalName", p.Extras().ExternalName);
  Field(out, "htmlFileName", p.HTMLFileName());
  Field(out, "iconIndex", p.IconIndex);
  Field(out, "indexKey", p.IndexKey);
  Text(out, "name", p.Name);
  Field(out, "outputParameter", p.OutputParameter);
  Field(out, "override", p.Override);
  Text(out, "pageHeader", p.Extras().PageHeader);
  out.Key("parameters");
  Parameters(out, *p.ParameterDetails);
  out.Key("resultSets");
  ResultSetsOf(out, *p.ResultSets);
  out.Key("returnValues");
  KeyedTexts(out, *p.ReturnValues, "value");
  Text(out, "seeAlso", p.Extras().SeeAlso);
  if (includeSource) Text(out, "source", p.Source);
  Field(out, "sourceFilename", p.SourceFilename());
  Field(out, "sourceLine", p.SourceLine);
  Field(out, "transactional", p.Transactional);
  Field(out, "usesCursors", p.UsesCursors);
  Field(out, "usesTempTables", p.UsesTempTables);
}

template <class Out>
void Names(Out& out, std::string_view key, const std::vector<std::string>& names) {
  out.Key(key);
  out.Array([&] {
    for (const auto& name : names) out.Value(Shown(name));
  });
}

// An array of one JSON object per value, at the key.
template <class Out, class Items, class Write>
void ObjectsAt(Out& out, std::string_view key, const Items& items, Write write) {
  out.Key(key);
  out.Array([&] {
    for (const auto& item : items) out.Object([&] { write(item); });
  });
}

template <class Out>
void Columns(Out& out, const std::vector<ColumnDetail>& columns) {
  ObjectsAt(out, "columns", columns, [&](const ColumnDetail& c) {
    Text(out, "computed", c.Computed);
    Text(out, "dataType", c.DataType);
    Text(out, "default", c.Default);
    Text(out, "description", c.Description);
    Field(out, "identity", c.Identity);
    Field(out, "line", c.Line);
    Text(out, "name", c.Name);
    Field(out, "nullable", c.Nullable);
  });
}

template <class Out>
void Keys(Out& out, const std::vector<KeyDetail>& keys) {
  ObjectsAt(out, "keys", keys, [&](const KeyDetail& k) {
    Text(out, "actions", k.Actions);
    Names(out, "columns", k.Columns);
    Text(out, "expression", k.Expression);
    Text(out, "name", k.Name);
    Names(out, "referencedColumns", k.ReferencedColumns);
    Text(out, "referencedTable", k.ReferencedTable);
    Field(out, "type", KeyTypeLabel(k.Kind));
  });
}

template <class Out>
void Indexes(Out& out, const std::vector<IndexDetail>& indexes) {
  ObjectsAt(out, "indexes", indexes, [&](const IndexDetail& i) {
    Names(out, "columns", i.Columns);
    Text(out, "filter", i.Filter);
    Names(out, "included", i.Included);
    Text(out, "name", i.Name);
    Field(out, "structure", i.Structure);
    Field(out, "unique", i.Unique);
  });
}

template <class Out>
void LinksOf(Out& out, std::string_view key, const LinkDetails& links) {
  out.Key(key);
  Links(out, links, true);
}

// What every kind has and what its kind has, by key.
template <class Out>
void Object(Out& out, const ObjectDetail& o, bool includeSource) {
  const ObjectKind kind = o.Kind;
  const bool function = kind == ObjectKind::Function, trigger = kind == ObjectKind::Trigger,
             table = kind == ObjectKind::Table, tableType = kind == ObjectKind::TableType;
  const bool module = function || kind == ObjectKind::View || trigger;
  if (module) Names(out, "calls", o.Calls);
  if (module) LinksOf(out, "callsProcedures", *o.CallLinks);
  if (table) LinksOf(out, "changedBy", *o.ChangedByLinks);
  if (module) Names(out, "changes", o.Changes);
  if (module) LinksOf(out, "changesObjects", *o.ChangeLinks);
  if (!trigger) Columns(out, o.Columns);
  if (trigger) Field(out, "ddl", o.DdlTrigger);
  Text(out, "description", o.Description);
  if (trigger) Names(out, "events", o.Events);
  Text(out, "example", o.Example);
  if (function) Text(out, "externalName", o.ExternalName);
  if (function) Field(out, "functionType", o.Subtype);
  Field(out, "htmlFileName", o.HTMLFileName());
  Field(out, "indexKey", o.IndexKey);
  if (table || tableType) Indexes(out, o.Indexes);
  if (table || tableType) Keys(out, o.Keys);
  Text(out, "name", o.Name);
  if (function) {
    out.Key("parameters");
    Parameters(out, *o.Parameters);
  }
  if (!trigger && !tableType) LinksOf(out, "readBy", *o.ReadByLinks);
  if (module) Names(out, "reads", o.Reads);
  if (table) LinksOf(out, "referencedBy", *o.ReferencedBy);
  if (table) LinksOf(out, "references", *o.ReferencesTo);
  if (function) Text(out, "returnType", o.ReturnType);
  if (includeSource) Text(out, "source", o.Source);
  Field(out, "sourceFilename", o.SourceFilename);
  Field(out, "sourceLine", o.SourceLine);
  if (trigger) Text(out, "table", o.TriggerTarget);
  if (trigger) Field(out, "timing", o.Timing);
  if (table || kind == ObjectKind::View) LinksOf(out, "triggers", *o.TriggerLinks);
  if (tableType) LinksOf(out, "usedBy", *o.ReadByLinks);
  if (module) LinksOf(out, "usesObjects", *o.ReadLinks);
}

// Builds the nlohmann value.
class JsonTree {
 public:
  void Key(std::string_view key) { key_ = key; }
  void Value(const auto& value) { Slot() = value; }
  template <class Fill>
  void Object(Fill fill) {
    Open(json::object(), fill);
  }
  template <class Fill>
  void Array(Fill fill) {
    Open(json::array(), fill);
  }
  json Take() { return std::move(root_); }

 private:
  json& Slot() {
    if (open_.empty()) return root_;
    json& parent = *open_.back();
    if (!parent.is_array()) return parent[key_];
    parent.push_back(nullptr);
    return parent.back();
  }
  template <class Fill>
  void Open(json empty, Fill fill) {
    json& slot = Slot();
    slot = std::move(empty);
    open_.push_back(&slot);
    fill();
    open_.pop_back();
  }

  json root_;
  std::vector<json*> open_;  // the objects and arrays being filled, innermost last
  std::string key_;          // the key of the next value of an object
};

// Writes the text dump(2) gives (error handler "replace") straight to a stream, through a buffer
// that is passed on whenever it holds more than kFlushBytes: the document is never held whole.
class JsonText {
 public:
  explicit JsonText(std::ostream& out) : out_(out) {}
  // A part of a document: the text goes on inside the levels that the parts before opened (outermost
  // first), each an array or an object, with a member written in it or not.
  struct Opened {
    bool array;
    bool any;
  };
  JsonText(std::ostream& out, std::initializer_list<Opened> opened) : out_(out) {
    for (const Opened& level : opened) levels_.push_back(Level{level.array, level.any, {}});
  }
  void Key(std::string_view key) {
    Level& level = levels_.back();
    if (level.any && key <= level.lastKey)
      throw std::logic_error("JSON key \"" + std::string(key) + "\" written out of order");
    Member(level);
    level.lastKey = key;
    buffer_ += '"';
    buffer_ += key;
    buffer_ += "\": ";
  }
  void Value(const auto& value) {
    using T = std::decay_t<decltype(value)>;
    Element();
    if constexpr (std::is_same_v<T, bool>) {
      buffer_ += value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
      char digits[24];
      buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    } else {
      String(std::string_view(value));
    }
    if (buffer_.size() > kFlushBytes) Flush();
  }
  template <class Fill>
  void Object(Fill fill) {
    Enter(false);
    fill();
    Close();
  }
  template <class Fill>
  void Array(Fill fill) {
    Enter(true);
    fill();
    Close();
  }
  // An array or object opened here and closed by a later part, or opened by an earlier part and
  // closed here.
  void Enter(bool array) {
    Element();
    levels_.push_back(Level{array, false, {}});
  }
  void Close() {
    const bool array = levels_.back().array, any = levels_.back().any;
    levels_.pop_back();
    if (!any) {
      buffer_ += array ? "[]" : "{}";
      return;
    }
    buffer_ += '\n';
    buffer_.append(2 * levels_.size(), ' ');
    buffer_ += array ? ']' : '}';
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

 private:
  static constexpr size_t kFlushBytes = 64 * 1024;
  struct Level {
    bool array;
    bool any = false;          // a member written
    std::string_view lastKey;  // keys are the schema's literals
  };

  // Before the first member "{" or "[" and a line break, before the others a comma; each on a
  // line of its own, indented two spaces a level.
  void Member(Level& level) {
    buffer_ += level.any ? ",\n" : (level.array ? "[\n" : "{\n");
    level.any = true;
    buffer_.append(2 * levels_.size(), ' ');
  }
  // A value in an array is a member; in an object its key came first.
  void Element() {
    if (!levels_.empty() && levels_.back().array) Member(levels_.back());
  }
  // Text of printable ASCII but quotes and backslashes is written as it stands; the library
  // escapes the rest (control characters, and bytes that are not UTF-8 replaced).
  void String(std::string_view text) {
    const bool plain =
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (!plain) {
      escaper_.dump(json(std::string(text)), false, false, 0);
      return;
    }
    buffer_ += '"';
    buffer_ += text;
    buffer_ += '"';
  }

  std::ostream& out_;
  std::string buffer_;
  nlohmann::detail::serializer<json> escaper_{nlohmann::detail::output_adapter<char>(buffer_), ' ',
                                              json::error_handler_t::replace};
  std::vector<Level> levels_;
};

// The kinds whose lists the document holds, in the order of the lists' names.
std::vector<ObjectKind> KindsByArrayName() {
  std::vector<ObjectKind> kinds(std::begin(kObjectKinds), std::end(kObjectKinds));
  std::sort(kinds.begin(), kinds.end(), [](ObjectKind a, ObjectKind b) {
    return std::string_view(ObjectArrayName(a)) < std::string_view(ObjectArrayName(b));
  });
  return kinds;
}

template <class Out, class Procs>
void ProcedureObjects(Out& out, const Procs& procs, bool includeSource) {
  ObjectsOf(out, procs, [&](const ProcDetail& p) { Procedure(out, p, includeSource); });
}

// The list of a kind at its name.
template <class Out>
void ListOf(Out& out, const Catalogue& catalogue, ObjectKind kind, bool includeSource) {
  out.Key(ObjectArrayName(kind));
  out.Array([&] {
    if (kind == ObjectKind::Procedure) {
      ProcedureObjects(out, catalogue.Procs, includeSource);
      return;
    }
    for (const auto& object : catalogue.Objects)
      if (object->Kind == kind) out.Object([&] { Object(out, *object, includeSource); });
  });
}

// The lists of the document in the order of their names: procedures, then each kind of object.
template <class Out>
void Document(Out& out, const Catalogue& catalogue, bool includeSource) {
  out.Object([&] {
    for (ObjectKind kind : KindsByArrayName()) ListOf(out, catalogue, kind, includeSource);
  });
}

// The document cut into parts to be made apart and written in order: each list but the procedures'
// whole, the procedures' list in runs of kProceduresAPart.
class DocumentParts {
 public:
  DocumentParts(const Catalogue& catalogue, bool includeSource)
      : catalogue_(catalogue), includeSource_(includeSource) {
    for (ObjectKind kind : KindsByArrayName()) {
      if (kind != ObjectKind::Procedure) {
        parts_.push_back({kind, {}, {}});
        continue;
      }
      auto from = catalogue.Procs.begin();
      do {
        auto to = from;
        for (size_t n = 0; n < kProceduresAPart && to != catalogue.Procs.end(); ++n) ++to;
        parts_.push_back({kind, from, to});
        from = to;
      } while (from != catalogue.Procs.end());
    }
  }
  size_t Count() const { return parts_.size(); }

  // Part i's text, going on from the text of the parts before it.
  void Write(std::ostream& out, size_t i) const {
    const Part& part = parts_[i];
    const bool firstOfList = i == 0 || parts_[i - 1].kind != part.kind;
    const bool lastOfList = i + 1 == parts_.size() || parts_[i + 1].kind != part.kind;
    // A run of procedures after the first goes on inside their list, the other parts in the document.
    JsonText text = firstOfList ? JsonText(out, {{false, i > 0}})
                                : JsonText(out, {{false, true}, {true, part.from != catalogue_.Procs.begin()}});
    if (part.kind != ObjectKind::Procedure) {
      ListOf(text, catalogue_, part.kind, includeSource_);
    } else {
      if (firstOfList) {
        text.Key(ObjectArrayName(ObjectKind::Procedure));
        text.Enter(true);
      }
      ProcedureObjects(text, Run{part.from, part.to}, includeSource_);
      if (lastOfList) text.Close();
    }
    if (i + 1 == parts_.size()) text.Close();
    text.Flush();
  }

 private:
  static constexpr size_t kProceduresAPart = 64;
  using Procedures = decltype(std::declval<const ProcDetails&>().begin());
  // A run of the procedures' list, walked as a list is.
  struct Run {
    Procedures from, to;
    Procedures begin() const { return from; }
    Procedures end() const { return to; }
  };
  struct Part {
    ObjectKind kind;
    Procedures from, to;  // a run of the procedures' list
  };
  const Catalogue& catalogue_;
  const bool includeSource_;
  std::vector<Part> parts_;
};

// How far the helpers make parts ahead of the one writing them out.
constexpr size_t kPartsAhead = 16;
constexpr size_t kBytesAhead = 4 << 20;

}  // namespace

const char* ObjectArrayName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Function:
      return "functions";
    case ObjectKind::View:
      return "views";
    case ObjectKind::Trigger:
      return "triggers";
    case ObjectKind::Table:
      return "tables";
    case ObjectKind::TableType:
      return "tableTypes";
    case ObjectKind::Procedure:
      break;
  }
  return "procedures";
}

nlohmann::json CatalogueToJson(const ProcDetails& procs, bool includeSource) {
  JsonTree tree;
  tree.Object([&] {
    tree.Key(ObjectArrayName(ObjectKind::Procedure));
    tree.Array([&] { ProcedureObjects(tree, procs, includeSource); });
  });
  return tree.Take();
}

nlohmann::json CatalogueToJson(const Catalogue& catalogue, bool includeSource) {
  JsonTree tree;
  Document(tree, catalogue, includeSource);
  return tree.Take();
}

void WriteCatalogueJson(std::ostream& out, const Catalogue& catalogue, bool includeSource) {
  JsonText text(out);
  Document(text, catalogue, includeSource);
  text.Flush();
}

void WriteCatalogueJson(std::ostream& out, const Catalogue& catalogue, bool includeSource, int32_t jobs) {
  if (jobs < 2) {
    WriteCatalogueJson(out, catalogue, includeSource);
    return;
  }
  const DocumentParts parts(catalogue, includeSource);
  WorkAhead<std::string> ahead(
      parts.Count(), jobs - 1, kPartsAhead,
      [&parts](size_t i) {
        std::ostringstream text;
        parts.Write(text, i);
        return std::move(text).str();
      },
      [](const std::string& text) { return text.size(); }, kBytesAhead);
  for (size_t i = 0; i < parts.Count(); ++i) out << ahead.Take(i);
}

}  // namespace tessary::output
