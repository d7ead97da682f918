#pragma once
// A thin layer over the XML library for the program's stored files. Documents are read with a
// byte-order mark or without, DOCTYPE declarations are skipped and no entity beyond the five
// predefined ones (and character references) is ever expanded, so a file cannot pull in other files.
// Written documents carry the declaration <?xml version="1.0" encoding="utf-8"?> and are indented
// two spaces per level; an element without children is written as <Name />.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/atomic_file.h"

class XmlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A view of one element of an XmlDocument; valid while the document lives. A null node answers
// every query with nothing.
class XmlNode {
  public:
    XmlNode() = default;

    explicit operator bool() const { return node_ != nullptr; }
    std::string Name() const;
    // The element's own text: its text and CDATA children joined.
    std::string Text() const;
    std::vector<XmlNode> Children() const;       // element children in document order
    XmlNode Child(std::string_view name) const;  // first element child of that name
    std::optional<std::string> Attribute(std::string_view name) const;

    XmlNode AppendChild(std::string_view name);
    // Sets the text; an empty text leaves the element without a text child.
    void SetText(std::string_view text);
    void SetAttribute(std::string_view name, std::string_view value);

  private:
    friend class XmlDocument;
    explicit XmlNode(void* node) : node_(node) {}
    void* node_ = nullptr;
};

class XmlDocument {
  public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Throws XmlError with the parser's description and the byte offset.
    static XmlDocument Parse(std::string_view text);
    // As Parse, but a document that breaks off or goes wrong keeps what was read before the fault;
    // `fault` then holds the parser's words (empty when the whole text was read).
    static XmlDocument ParsePartial(std::string_view text, std::string& fault);
    // Throws XmlError when the file cannot be read or parsed.
    static XmlDocument Load(const std::filesystem::path& path);

    XmlNode Root() const;  // the document element, or a null node
    // Starts a new document with the declaration and an element of that name as its root.
    XmlNode CreateRoot(std::string_view name);

    std::string ToString() const;
    // Writes through WriteFileAtomically (below); throws std::runtime_error on failure, leaving any
    // previous file whole.
    void Save(const std::filesystem::path& path) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

