/*
 * Parses each page of a site folder with gumbo to collect the links it makes and the anchors it
 * offers, takes the page names from the JSON object in the site's data script, and judges each
 * link against the files of the folder. Checker keeps one FileLinks per file in files_, so a page
 * is parsed once whether it is checked as a source or looked up as the target of a #fragment link.
 * BrokenLinks walks the sorted .html and .svg files, then site-data.js, asking Links and then
 * Problem for each link. ForeignScripts parses each HTML page on its own and reports script
 * elements whose src is not in the allowed list.
 */
#include "site/SiteChecks.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>

#include "support/TestSupport.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// What one file points to and what it can be pointed at; ReadMarkup or ReadSiteData fills it once,
// and Checker keeps it for later lookups.
struct FileLinks {
  std::vector<std::string> Links;  // as written
  std::set<std::string> Anchors;   // ids and anchor names, for links to a part of the page
};

using Document = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

// The unique_ptr's deleter frees the tree with the same default options it was parsed with, so
// each Document releases its tree when it leaves scope.
Document Parse(const std::string& text) {
  return Document(gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size()),
                  [](GumboOutput* output) { gumbo_destroy_output(&kGumboDefaultOptions, output); });
}

// Calls visit for every element of the document, in no particular order.
template <class Visit>
void ForEachElement(const GumboOutput& document, Visit visit) {
  // An explicit stack rather than recursion, so a deeply nested page cannot exhaust the call
  // stack; text and comment nodes are popped and dropped without being visited.
  std::vector<const GumboNode*> pending{document.root};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    visit(node->v.element);
    for (unsigned int i = 0; i < node->v.element.children.length; ++i) {
      pending.push_back(static_cast<const GumboNode*>(node->v.element.children.data[i]));
    }
  }
}

// Null when the element has no such attribute, which callers treat as "no src".
const char* AttributeValue(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
  return attribute ? attribute->value : nullptr;
}

// Only the top level of the folder is listed, and an extension must match exactly, dot included;
// sorting keeps the report order the same from run to run.
std::vector<std::string> FilesOfSite(const fs::path& site, const std::vector<std::string>& extensions) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(site)) {
    const std::string extension = entry.path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// src and href count on any element and data only on object; in SVG an xlink:href arrives here
// named href, which is how the g.svg test's links are found.
void ReadMarkup(const std::string& text, FileLinks& out) {
  const Document parsed = Parse(text);
  ForEachElement(*parsed, [&](const GumboElement& element) {
    for (unsigned int i = 0; i < element.attributes.length; ++i) {
      const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
      const std::string name = attribute.name;
      if (name == "href" || name == "src" || (name == "data" && element.tag == GUMBO_TAG_OBJECT)) {
        out.Links.push_back(attribute.value);
      } else if (name == "id" || (name == "name" && element.tag == GUMBO_TAG_A)) {
        // An id counts on any element and a name only on a; a repeated anchor is stored once.
        out.Anchors.insert(attribute.value);
      }
    }
  });
}

// The pages the site's data file names: each item's pages, the contents nodes', the special ones.
void ReadSiteData(const std::string& text, FileLinks& out) {
  // The data file is a script that assigns an object literal, so the JSON is cut from the first
  // '{' to the last '}': "window.TessarySite = {...};" gives "{...}".
  const size_t start = text.find('{'), end = text.rfind('}');
  const nlohmann::json data = nlohmann::json::parse(text.substr(start, end - start + 1));
  for (const auto& item : data["items"]) {
    for (const char* key : {"page", "example", "source", "graph"}) {
      if (item.contains(key)) out.Links.push_back(item[key]);
    }
  }
  for (const auto& node : data["tree"]) out.Links.push_back(node["page"]);
  // "pages" is an object such as {"home":"a.html"}; iterating it yields the values, so the file
  // names are added and the keys are ignored.
  for (const auto& page : data["pages"]) out.Links.push_back(page);
}

// Decodes every %XX escape; "Returns%20data_at.html" gives "Returns data_at.html", while
// "bad%zz.html", or a % with fewer than two characters after it, gives nullopt.
std::optional<std::string> PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      return std::nullopt;
    }
    // Two hex digits read in base 16 give 0 to 255, stored as one char.
    out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

class Checker {
 public:
  explicit Checker(const fs::path& site) : site_(site) {}

  // On a miss the empty entry is inserted before it is filled and returned by reference; std::map
  // references stay valid when later files are added. .js files are read as site data, everything
  // else (.html and .svg) as markup.
  const FileLinks& Links(const std::string& file) {
    auto found = files_.find(file);
    if (found != files_.end()) return found->second;
    FileLinks& links = files_[file];
    const std::string text = ReadFile(site_ / file);
    if (fs::path(file).extension() == ".js") {
      ReadSiteData(text, links);
    } else {
      ReadMarkup(text, links);
    }
    return links;
  }

  // Why the link from file is broken, or "" when it reaches its target.
  std::string Problem(const std::string& file, const std::string& link) {
    // A letter, then letters, digits, '+', '.' or '-', then a colon at the very start:
    // "javascript:alert(1)" matches, "b.html#part" does not.
    static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
    if (link.empty()) return "empty link";
    if (std::regex_search(link, scheme)) {
      const std::string lower = [&] {
        std::string s = link.substr(0, 11);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
      }();
      if (lower.rfind("http:", 0) == 0 || lower.rfind("https:", 0) == 0 || lower.rfind("mailto:", 0) == 0) return "";
      return "a link with a script or unknown scheme";
    }
    // The fragment is what follows the first '#', and any query is then cut from the path:
    // "b.html?x=1#part" gives path "b.html" and fragment "part".
    const size_t hash = link.find('#');
    std::string path = link.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? "" : link.substr(hash + 1);
    path = path.substr(0, path.find('?'));
    const auto decoded = PercentDecoded(path);
    if (!decoded) return "a broken percent escape";
    // An empty path means the page itself: "#top" in a.html is looked up in a.html.
    const std::string target = decoded->empty() ? file : *decoded;
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (!fs::is_regular_file(site_ / target, ec)) return "no such file";
    if (fragment.empty()) return "";
    const auto anchor = PercentDecoded(fragment);
    // The fragment is percent-decoded as well, then looked up among the target's anchors, parsing
    // the target through the cache if it has not been read yet.
    if (!anchor || !Links(target).Anchors.count(*anchor)) return "no such part of the page";
    return "";
  }

 private:
  fs::path site_;
  std::map<std::string, FileLinks> files_;
};

}  // namespace

// site-data.js is added by hand after the sorted pages, since FilesOfSite only lists .html and
// .svg; each problem becomes one "file: link (why)" line.
std::vector<std::string> BrokenLinks(const fs::path& site) {
  Checker checker(site);
  std::vector<std::string> broken;
  std::vector<std::string> files = FilesOfSite(site, {".html", ".svg"});
  if (fs::exists(site / "site-data.js")) files.push_back("site-data.js");
  for (const std::string& file : files) {
    for (const std::string& link : checker.Links(file).Links) {
      const std::string problem = checker.Problem(file, link);
      if (!problem.empty()) broken.push_back(file + ": " + link + " (" + problem + ")");
    }
  }
  return broken;
}

// Only .html pages are scanned; a script with no src is always reported, and src must equal an
// allowed name exactly.
std::vector<std::string> ForeignScripts(const fs::path& site, const std::vector<std::string>& allowed) {
  std::vector<std::string> foreign;
  for (const std::string& file : FilesOfSite(site, {".html"})) {
    const Document parsed = Parse(ReadFile(site / file));
    ForEachElement(*parsed, [&](const GumboElement& element) {
      if (element.tag != GUMBO_TAG_SCRIPT) return;
      const char* source = AttributeValue(element, "src");
      if (source && std::find(allowed.begin(), allowed.end(), source) != allowed.end()) return;
      // Inline scripts print as "<script>", others as "<script src=NAME>".
      foreign.push_back(file + ": <script" + (source ? std::string(" src=") + source : std::string()) + ">");
    });
  }
  return foreign;
}

}  // namespace tessary::test
