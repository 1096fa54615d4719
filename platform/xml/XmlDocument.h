#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace ws {

// Limits a document must keep to be read at all; beyond them it is a parse
// error, so a hostile feed cannot make the reader work or allocate without end.
struct XmlLimits {
  std::size_t maxBytes = 1024 * 1024;
  int maxDepth = 32;
  std::size_t maxNodes = 20000;
};

// One element of a parsed document; valid while its document lives.
class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return node_ != nullptr; }
  std::string name() const;
  // The attribute's value, or none when the element has no such attribute.
  std::optional<std::string> Attribute(std::string_view name) const;
  // All text inside the element and its descendants, in document order.
  std::string InnerText() const;
  // The first child element called `name`, or an empty node.
  XmlNode Child(std::string_view name) const;
  // InnerText of the first child element called `name`, or none without one.
  std::optional<std::string> ChildInnerText(std::string_view name) const;

 private:
  friend class XmlDocument;
  explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
  pugi::xml_node_struct* node_ = nullptr;
};

// A small read-only XML document. No DTD is accepted and no entity other than
// the five predefined ones and character references is expanded, so nothing
// from outside is ever fetched and nothing grows beyond the text it came in.
class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  // The document, or none with a short reason in `error`.
  static std::optional<XmlDocument> Parse(std::string_view text, std::string* error = nullptr,
                                          const XmlLimits& limits = {});

  XmlNode root() const;
  // Elements along a path of element names from the document: "games/game"
  // is every "game" child of the root element "games", in document order.
  std::vector<XmlNode> SelectNodes(std::string_view path) const;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace ws
