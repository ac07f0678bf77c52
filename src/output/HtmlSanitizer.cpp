/*
 * Cleans authors' HTML fragments and extracts the text they show. Both public entry points take a
 * shortcut when the input holds no '<' or '&'. Otherwise they parse it with Gumbo as a fragment
 * inside a div and walk the tree with an explicit stack. RuleFor decides for each element whether
 * it is kept, unwrapped or dropped. KeepsAttribute and IsSafeUrl filter what a kept start tag
 * carries, and AppendEscaped writes every text and attribute value. HtmlToText uses RuleFor as
 * well, so dropped elements give no text either.
 */
#include "output/HtmlSanitizer.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tessary::inline output {
namespace {

using GumboOutputPtr = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

// Keep writes the tag with its filtered attributes. Unwrap writes only the children. Drop skips
// the element and everything inside it.
enum class Rule { Keep, Unwrap, Drop };

// What happens to an element of the HTML namespace: kept with its allowed attributes, replaced by
// its content, or dropped with its content.
Rule RuleFor(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_ABBR:
    case GUMBO_TAG_ACRONYM:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_B:
    case GUMBO_TAG_BDI:
    case GUMBO_TAG_BDO:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_CITE:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DEL:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_DFN:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_I:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INS:
    case GUMBO_TAG_KBD:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MARK:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_P:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_Q:
    case GUMBO_TAG_RP:
    case GUMBO_TAG_RT:
    case GUMBO_TAG_RUBY:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SAMP:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_SUB:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_SUP:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TIME:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_VAR:
    case GUMBO_TAG_WBR:
      return Rule::Keep;
    // Active content, embedded documents, form controls and elements whose content is raw text.
    case GUMBO_TAG_APPLET:
    case GUMBO_TAG_AUDIO:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BUTTON:
    case GUMBO_TAG_CANVAS:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_ISINDEX:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_MAP:
    case GUMBO_TAG_MARQUEE:
    case GUMBO_TAG_MENUITEM:
    case GUMBO_TAG_META:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OUTPUT:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_XMP:
      return Rule::Drop;
    default:  // form, label, unknown elements and the like: their text is the author's
      return Rule::Unwrap;
  }
}

// Elements that run within a line of text. HtmlToText puts a word break around every other
// element, so "<td>a</td><td>b</td>" reads "a b" while "a<b>b</b>" stays "ab".
bool IsInline(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_A:
    case GUMBO_TAG_ABBR:
    case GUMBO_TAG_B:
    case GUMBO_TAG_BIG:
    case GUMBO_TAG_CITE:
    case GUMBO_TAG_CODE:
    case GUMBO_TAG_DFN:
    case GUMBO_TAG_EM:
    case GUMBO_TAG_FONT:
    case GUMBO_TAG_I:
    case GUMBO_TAG_KBD:
    case GUMBO_TAG_MARK:
    case GUMBO_TAG_NOBR:
    case GUMBO_TAG_Q:
    case GUMBO_TAG_S:
    case GUMBO_TAG_SAMP:
    case GUMBO_TAG_SMALL:
    case GUMBO_TAG_SPAN:
    case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG:
    case GUMBO_TAG_SUB:
    case GUMBO_TAG_SUP:
    case GUMBO_TAG_TT:
    case GUMBO_TAG_U:
    case GUMBO_TAG_VAR:
      return true;
    default:
      return false;
  }
}

// Kept elements written without children or an end tag; anything the parser put inside them is not
// emitted.
bool IsVoid(GumboTag tag) {
  return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR || tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_COL ||
         tag == GUMBO_TAG_WBR;
}

// Presentation attributes that carry no behaviour; links and image sources are checked apart.
constexpr std::string_view kPlainAttributes[] = {
    "abbr",    "align",  "alt",   "bgcolor", "border",  "cellpadding", "cellspacing", "class",
    "clear",   "color",  "cols",  "colspan", "compact", "datetime",    "dir",         "face",
    "headers", "height", "lang",  "nowrap",  "noshade", "open",        "rowspan",     "scope",
    "size",    "span",   "start", "summary", "title",   "type",        "valign",      "width"};

// An exact linear search over the fixed list; any name not in it is refused.
bool IsPlainAttribute(std::string_view name) {
  return std::find(std::begin(kPlainAttributes), std::end(kPlainAttributes), name) != std::end(kPlainAttributes);
}

// Decides for each attribute of a kept element; any attribute not matched here is dropped,
// including every event handler and style.
bool KeepsAttribute(GumboTag tag, const GumboAttribute& attribute) {
  // Attributes in a namespace are never kept, whatever their name.
  if (attribute.attr_namespace != GUMBO_ATTR_NAMESPACE_NONE) return false;
  const std::string_view name = attribute.name;
  // Only links may keep href, and only links may point to mailto; an href on any other element is
  // dropped.
  if (name == "href") return tag == GUMBO_TAG_A && IsSafeUrl(attribute.value, true);
  if (name == "src") return tag == GUMBO_TAG_IMG && IsSafeUrl(attribute.value, false);
  // cite is allowed on any element, but it is checked like an image source, without mailto.
  if (name == "cite") return IsSafeUrl(attribute.value, false);
  if (name == "name") return tag == GUMBO_TAG_A;  // an anchor; on other elements a name can shadow the page's objects
  return IsPlainAttribute(name);
}

// Text and attribute values escaped; line breaks (CR LF, LF or CR alone) come out as CR LF in
// text, and NUL characters, which no page may hold, are dropped.
void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += inAttribute ? "&quot;" : "\"";
        break;
      case '\r':
        // A CR followed by LF writes nothing here, so the pair gives one CR LF from the LF case. A
        // lone CR falls through and is written as LF would be. Example: "a\r\nb\rc" gives
        // "a\r\nb\r\nc".
        if (i + 1 < text.size() && text[i + 1] == '\n') break;
        [[fallthrough]];
      case '\n':
        // Inside an attribute a line break becomes a character reference, so the quoted value
        // stays on one line of markup.
        out += inAttribute ? "&#10;" : "\r\n";
        break;
      case '\0':
        break;
      default:
        // The pair C2 A0 is the UTF-8 form of the no-break space; both bytes are consumed.
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {  // a no-break space stays visible
          out += "&nbsp;";
          ++i;
        } else {
          out += c;
        }
    }
  }
}

// Writes the normalised tag name and only the kept attributes, each value double-quoted and
// escaped. Serialise writes the element's children and its end tag.
void AppendStartTag(std::string& out, const GumboElement& element) {
  out += '<';
  out += gumbo_normalized_tagname(element.tag);
  for (unsigned int i = 0; i < element.attributes.length; ++i) {
    const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
    if (!KeepsAttribute(element.tag, attribute)) continue;
    out += ' ';
    out += attribute.name;
    out += "=\"";
    AppendEscaped(out, attribute.value, true);
    out += '"';
  }
  out += '>';
}

// The parser drops a line break right after <pre>; one more keeps the author's.
bool StartsWithLineBreak(const GumboNode& node) {
  // Looks at the first child only. Only a text or white-space node counts, so "<pre><b>\nx" gets
  // no extra break.
  if (node.v.element.children.length == 0) return false;
  const auto& first = *static_cast<const GumboNode*>(node.v.element.children.data[0]);
  return (first.type == GUMBO_NODE_TEXT || first.type == GUMBO_NODE_WHITESPACE) && first.v.text.text[0] == '\n';
}

// Walks the tree without recursion, so that deeply nested input cannot exhaust the stack.
void Serialise(std::string& out, const GumboNode& root) {
  // One frame for each open element. next is the index of the child to visit; kept says whether an
  // end tag is owed once every child is done.
  struct Frame {
    const GumboNode* node;
    unsigned int next;
    bool kept;
  };
  // The root frame is not kept, so the parser's own wrapper element is never written, only its
  // children.
  std::vector<Frame> stack{{&root, 0, false}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const GumboVector& children = frame.node->v.element.children;
    if (frame.next == children.length) {
      if (frame.kept) {
        out += "</";
        out += gumbo_normalized_tagname(frame.node->v.element.tag);
        out += '>';
      }
      stack.pop_back();
      continue;
    }
    // next is advanced before any push_back, because pushing may reallocate the stack and leave
    // frame dangling.
    const auto& child = *static_cast<const GumboNode*>(children.data[frame.next++]);
    switch (child.type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
        AppendEscaped(out, child.v.text.text, false);
        break;
      case GUMBO_NODE_ELEMENT: {
        const GumboElement& element = child.v.element;
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML) break;  // SVG and MathML go whole
        const Rule rule = RuleFor(element.tag);
        if (rule == Rule::Drop) break;
        if (rule == Rule::Keep) {
          AppendStartTag(out, element);
          // Void elements get no frame: their children are not visited and no end tag follows.
          if (IsVoid(element.tag)) break;
          if (element.tag == GUMBO_TAG_PRE && StartsWithLineBreak(child)) out += "\r\n";
        }
        // Unwrapped elements also get a frame, with kept false, so their children are written in
        // place without tags.
        stack.push_back({&child, 0, rule == Rule::Keep});
        break;
      }
      default:  // comments, CDATA, templates
        break;
    }
  }
}

// The pointer's deleter frees Gumbo's output, so callers never destroy it themselves.
GumboOutputPtr ParseFragment(std::string_view fragment) {
  GumboOptions options = kGumboDefaultOptions;
  options.fragment_context = GUMBO_TAG_DIV;
  // No parse errors are recorded; only the tree is used.
  options.max_errors = 0;
  return GumboOutputPtr(gumbo_parse_with_options(&options, fragment.data(), fragment.size()),
                        [](GumboOutput* output) { gumbo_destroy_output(&kGumboDefaultOptions, output); });
}

// Turns each run of spaces, tabs, CR, LF and form feeds into one blank. It adds no blank at the
// start of out or right after another blank. Because it looks at out's last character, runs split
// across calls merge too. Example: out "a " plus "\n b" gives "a b".
void AppendCollapsed(std::string& out, std::string_view text) {
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
    if (!blank) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
}

}  // namespace

bool IsSafeUrl(std::string_view url, bool allowMailto) {
  // Browsers ignore blanks and control characters around a URL and tabs and line breaks inside it,
  // so none of them may hide a scheme.
  std::string compact;
  for (const char c : url) {
    // Removes every byte up to and including the space. Through the unsigned cast, bytes above 127
    // count as printable and stay.
    if (static_cast<unsigned char>(c) > ' ') compact += c;
  }
  // The scheme ends at the first ':' only if no '/', '?' or '#' comes before it. Example:
  // "page.html#top:1" meets '#' first, and "/a:b" meets '/' first, so both are relative.
  const size_t end = compact.find_first_of(":/?#");
  if (end == std::string::npos || compact[end] != ':') return true;  // no scheme: a relative link
  std::string scheme = compact.substr(0, end);
  // Lower-cases ASCII only, so "HTTP" and "Http" both match whatever the locale.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  // mailto counts only when allowMailto is set; every other scheme is refused, ftp and data
  // included.
  return scheme == "http" || scheme == "https" || (allowMailto && scheme == "mailto");
}

std::string SanitizeHtml(std::string_view fragment) {
  // With no '<' and no '&' there is neither markup nor an entity, so parsing is skipped and only
  // the escaping is done. '>' and line breaks still change: "a>b\r" becomes "a&gt;b\r\n".
  if (fragment.find_first_of("<&") == std::string_view::npos) {
    // Plain text: only its line breaks take the form every sanitised text has.
    std::string out;
    AppendEscaped(out, fragment, false);
    return out;
  }
  const GumboOutputPtr parsed = ParseFragment(fragment);
  std::string out;
  out.reserve(fragment.size());
  // Serialise starts at the parsed root and never writes the root's own tag.
  Serialise(out, *parsed->root);
  return out;
}

// The same shortcut as SanitizeHtml: without '<' or '&' nothing needs decoding, so only the blanks
// are collapsed.
std::string HtmlToText(std::string_view fragment) {
  std::string out;
  if (fragment.find_first_of("<&") == std::string_view::npos) {
    AppendCollapsed(out, fragment);
  } else {
    const GumboOutputPtr parsed = ParseFragment(fragment);
    // Children are pushed in reverse, so they come off the stack in document order; the nullptr
    // pushed before them comes off after them.
    std::vector<const GumboNode*> pending{parsed->root};  // nullptr: the end of a block, a word break
    while (!pending.empty()) {
      const GumboNode* node = pending.back();
      pending.pop_back();
      if (!node) {
        AppendCollapsed(out, " ");
      } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
        AppendCollapsed(out, node->v.text.text);
      } else if (node->type == GUMBO_NODE_ELEMENT && RuleFor(node->v.element.tag) != Rule::Drop) {
        if (!IsInline(node->v.element.tag)) {  // cells, paragraphs and lines are words apart
          AppendCollapsed(out, " ");
          // A block element thus gets a word break both before and after its content.
          // AppendCollapsed merges these breaks with any blank already there.
          pending.push_back(nullptr);
        }
        const GumboVector& children = node->v.element.children;
        for (unsigned int i = children.length; i-- > 0;) {
          pending.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
      }
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace tessary::output
