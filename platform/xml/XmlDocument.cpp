/*
 * Reads XML text into a pugixml tree and finds elements in it by name. Parsing checks the byte
 * size first, then loads the text, then walks the tree to refuse doctypes, too many nodes and deep
 * nesting before the document is handed out. Nodes given to callers are bare pointers into the
 * tree the document owns, and an empty node answers queries with empty results.
 */
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>
#include <utility>

namespace ws {

namespace {

pugi::xml_node Wrap(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// The match is exact and case-sensitive; a namespace prefix counts as part of the name.
bool IsElementNamed(const pugi::xml_node& n, std::string_view name) {
  return n.type() == pugi::node_element && std::string_view(n.name()) == name;
}

// Goes down to children first, then across, then up: "<a>x<b>y</b>z</a>" yields "xyz". Node types
// other than text and CDATA add nothing themselves.
void AppendText(const pugi::xml_node& node, std::string& out) {
  // Iterative, so a deep tree cannot exhaust the stack.
  for (pugi::xml_node n = node.first_child(); n;) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling() && n != node) n = n.parent();
    // Back at the starting element: its own siblings lie outside it and must not be read.
    if (!n || n == node) break;
    n = n.next_sibling();
  }
}

// Depth and node count, walked without recursion; false beyond the limits.
bool WithinLimits(const pugi::xml_document& doc, const XmlLimits& limits, std::string* error) {
  std::size_t nodes = 0;
  int depth = 1;  // of `n`: the root element is at 1
  for (pugi::xml_node n = doc.first_child(); n;) {
    if (n.type() == pugi::node_doctype) {
      if (error) *error = "document type declarations are not accepted";
      return false;
    }
    // Text nodes count as well as elements, attributes do not. With a limit of 20000, the 20001st
    // node is refused.
    if (++nodes > limits.maxNodes) {
      if (error) *error = "too many nodes";
      return false;
    }
    // Tested on elements alone: with a limit of 32, text inside an element at depth 32 sits at 33
    // and still passes.
    if (n.type() == pugi::node_element && depth > limits.maxDepth) {
      if (error) *error = "nested too deeply";
      return false;
    }
    if (n.first_child()) {
      ++depth;
      n = n.first_child();
      continue;
    }
    // Climbs to the nearest ancestor with a sibling left, keeping depth in step; reaching the
    // document means the walk is complete.
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
      if (n == doc) return true;
    }
    if (n) n = n.next_sibling();
  }
  return true;
}

}  // namespace

std::string XmlNode::name() const { return node_ ? Wrap(node_).name() : std::string(); }

std::optional<std::string> XmlNode::Attribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  for (pugi::xml_attribute a = Wrap(node_).first_attribute(); a; a = a.next_attribute())
    if (std::string_view(a.name()) == name) return std::string(a.value());
  return std::nullopt;
}

std::string XmlNode::InnerText() const {
  std::string out;
  if (node_) AppendText(Wrap(node_), out);
  return out;
}

XmlNode XmlNode::Child(std::string_view name) const {
  if (!node_) return {};
  for (pugi::xml_node c = Wrap(node_).first_child(); c; c = c.next_sibling())
    if (IsElementNamed(c, name)) return XmlNode(c.internal_object());
  return {};
}

// A missing child gives none, while a child without text gives an empty string.
std::optional<std::string> XmlNode::ChildInnerText(std::string_view name) const {
  const XmlNode c = Child(name);
  if (!c) return std::nullopt;
  return c.InnerText();
}

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defaulted here because the header has only a forward declaration of pugi::xml_document, which
// unique_ptr cannot delete.
XmlDocument::~XmlDocument() = default;
// The tree stays at its heap address, so nodes already handed out survive a move. The moved-from
// document has no tree and must not be queried.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

std::optional<XmlDocument> XmlDocument::Parse(std::string_view text, std::string* error, const XmlLimits& limits) {
  if (text.size() > limits.maxBytes) {
    if (error) *error = "document too large";
    return std::nullopt;
  }
  XmlDocument d;
  // The doctype is parsed only to be refused; pugixml never expands entities
  // it does not know, nor fetches anything.
  const unsigned flags = pugi::parse_default | pugi::parse_doctype;
  // load_buffer works on its own copy, so the caller's text need not outlive this call.
  const pugi::xml_parse_result r = d.doc_->load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
  if (!r) {
    if (error) *error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    return std::nullopt;
  }
  if (!d.doc_->document_element()) {
    if (error) *error = "no root element";
    return std::nullopt;
  }
  if (!WithinLimits(*d.doc_, limits, error)) return std::nullopt;
  return d;
}

XmlNode XmlDocument::root() const { return XmlNode(doc_->document_element().internal_object()); }

// Narrows one level per step, starting from the document. A leading or doubled slash makes an
// empty step that matches no element, a trailing slash changes nothing, and an empty path returns
// the document node itself.
std::vector<XmlNode> XmlDocument::SelectNodes(std::string_view path) const {
  std::vector<pugi::xml_node> level{*doc_};
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::vector<pugi::xml_node> next;
    for (const pugi::xml_node& n : level)
      for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (IsElementNamed(c, step)) next.push_back(c);
    level.swap(next);
  }
  std::vector<XmlNode> out;
  out.reserve(level.size());
  for (const pugi::xml_node& n : level) out.push_back(XmlNode(n.internal_object()));
  return out;
}

}  // namespace ws
