#include "platform/core/xml.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <random>
#include <sstream>

namespace {

pugi::xml_node ToPugi(void* node) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node));
}

// Whitespace-only text is kept when it is an element's only content, so a text of blanks reads back.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;


}  // namespace

std::string XmlNode::Name() const {
    return node_ ? ToPugi(node_).name() : "";
}

std::string XmlNode::Text() const {
    std::string text;
    if (!node_) return text;
    for (pugi::xml_node child : ToPugi(node_).children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

std::vector<XmlNode> XmlNode::Children() const {
    std::vector<XmlNode> out;
    if (!node_) return out;
    for (pugi::xml_node child : ToPugi(node_).children()) {
        if (child.type() == pugi::node_element) out.push_back(XmlNode(child.internal_object()));
    }
    return out;
}

XmlNode XmlNode::Child(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node child : ToPugi(node_).children()) {
        if (child.type() == pugi::node_element && name == child.name())
            return XmlNode(child.internal_object());
    }
    return {};
}

std::optional<std::string> XmlNode::Attribute(std::string_view name) const {
    if (!node_) return std::nullopt;
    for (pugi::xml_attribute a : ToPugi(node_).attributes()) {
        if (name == a.name()) return std::string(a.value());
    }
    return std::nullopt;
}

XmlNode XmlNode::AppendChild(std::string_view name) {
    if (!node_) return {};
    pugi::xml_node child = ToPugi(node_).append_child(std::string(name).c_str());
    return XmlNode(child.internal_object());
}

void XmlNode::SetText(std::string_view text) {
    if (!node_) return;
    pugi::xml_node node = ToPugi(node_);
    while (pugi::xml_node child = node.first_child()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) break;
        node.remove_child(child);
    }
    if (!text.empty()) node.prepend_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

void XmlNode::SetAttribute(std::string_view name, std::string_view value) {
    if (!node_) return;
    pugi::xml_node node = ToPugi(node_);
    std::string key(name);
    pugi::xml_attribute a = node.attribute(key.c_str());
    if (!a) a = node.append_attribute(key.c_str());
    a.set_value(std::string(value).c_str());
}

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument XmlDocument::Parse(std::string_view text) {
    XmlDocument document;
    pugi::xml_parse_result result =
        document.impl_->doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
    if (!result) {
        throw XmlError(std::string(result.description()) + " at offset " + std::to_string(result.offset));
    }
    return document;
}

XmlDocument XmlDocument::ParsePartial(std::string_view text, std::string& fault) {
    XmlDocument document;
    pugi::xml_parse_result result =
        document.impl_->doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
    fault = result ? "" : std::string(result.description()) + " at offset " + std::to_string(result.offset);
    return document;
}

XmlDocument XmlDocument::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw XmlError("Could not find file '" + path.string() + "'.");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw XmlError("Could not read file '" + path.string() + "'.");
    return Parse(bytes.str());
}

XmlNode XmlDocument::Root() const {
    pugi::xml_node root = impl_->doc.document_element();
    return root ? XmlNode(root.internal_object()) : XmlNode();
}

XmlNode XmlDocument::CreateRoot(std::string_view name) {
    impl_->doc.reset();
    pugi::xml_node decl = impl_->doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = impl_->doc.append_child(std::string(name).c_str());
    return XmlNode(root.internal_object());
}

std::string XmlDocument::ToString() const {
    std::ostringstream out;
    impl_->doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

void XmlDocument::Save(const std::filesystem::path& path) const {
    WriteFileAtomically(path, ToString());
}

