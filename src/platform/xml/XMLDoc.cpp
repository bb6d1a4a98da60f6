/*
 * A TXMLNode holds only pugixml's raw node pointer and rebuilds a pugi::xml_node from it through
 * Node for each call, so a node is a cheap handle that is valid only while the TXMLDocument that
 * owns the pugi::xml_document still holds that element. TXMLDocument makes the root through
 * AddRoot, which also writes the XML declaration, and nodes grow the tree through AddChild;
 * SaveToString and SaveToFile then write the whole tree at once.
 */
#include "platform/xml/XMLDoc.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text1251.h"

#include <pugixml.hpp>
#include <sstream>

// pugixml keeps its text in UTF-8: every name and value is converted on the way in and
// out, and the saved text once more into Windows-1251.

TXMLNode::TXMLNode(pugi::xml_node node) : FNode(node.internal_object()) {}

pugi::xml_node TXMLNode::Node() const {
    return pugi::xml_node(FNode);
}

TXMLNode TXMLNode::AddChild(const std::string& name) {
    return TXMLNode(Node().append_child(Cp1251ToUtf8(name).c_str()));
}

TXMLNode TXMLNode::FindNode(const std::string& name) const {
    return TXMLNode(Node().child(Cp1251ToUtf8(name).c_str()));
}

void TXMLNode::SetAttribute(const std::string& name, const std::string& value) {
    const std::string key = Cp1251ToUtf8(name);
    // An existing attribute of this name is reused, so setting it again overwrites the value
    // instead of adding a second attribute of the same name.
    pugi::xml_attribute a = Node().attribute(key.c_str());
    if (!a) a = Node().append_attribute(key.c_str());
    a.set_value(Cp1251ToUtf8(value).c_str());
}

// Without this overload a string literal would pick the bool overload, because const char* to bool
// is a standard conversion and beats the user-defined conversion to std::string.
void TXMLNode::SetAttribute(const std::string& name, const char* value) {
    SetAttribute(name, std::string(value));
}

void TXMLNode::SetAttribute(const std::string& name, int64_t value) {
    SetAttribute(name, std::to_string(value));
}

// Booleans are stored as the words true and false.
void TXMLNode::SetAttribute(const std::string& name, bool value) {
    SetAttribute(name, std::string(value ? "true" : "false"));
}

// An attribute that is missing reads as an empty string, since pugixml gives a null attribute the
// value "".
std::string TXMLNode::Attribute(const std::string& name) const {
    return Utf8ToCp1251(Node().attribute(Cp1251ToUtf8(name).c_str()).value());
}

void TXMLNode::SetText(const std::string& text) {
    Node().text().set(Cp1251ToUtf8(text).c_str());
}

std::string TXMLNode::Text() const {
    return Utf8ToCp1251(Node().text().get());
}

TXMLDocument::TXMLDocument() : FDocument(std::make_unique<pugi::xml_document>()) {}

TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::Clear() {
    FDocument->reset();
}

TXMLNode TXMLDocument::AddRoot(const std::string& name) {
    // A document that already has a root keeps it, together with its name; the name argument is
    // then ignored and no second declaration is written.
    pugi::xml_node root = FDocument->document_element();
    if (root) return TXMLNode(root);
    pugi::xml_node declaration = FDocument->append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    // The declaration names Windows-1251 because SaveToString converts the saved text into that
    // code page.
    declaration.append_attribute("encoding").set_value("Windows-1251");
    return TXMLNode(FDocument->append_child(Cp1251ToUtf8(name).c_str()));
}

TXMLNode TXMLDocument::DocumentElement() const {
    return TXMLNode(FDocument->document_element());
}

std::string TXMLDocument::SaveToString() const {
    std::ostringstream out;
    // Written as UTF-8 first, with two blanks of indent per level, and only then converted as a
    // whole.
    FDocument->save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return Utf8ToCp1251(out.str());
}

void TXMLDocument::SaveToFile(const std::string& fileName) const {
    TFileFault fault;
    // WriteFileChecked reports why it failed through fault, and that reason goes into the
    // EWriteError message after the file name.
    if (!WriteFileChecked(fileName, SaveToString(), fault))
        throw EWriteError("Cannot write " + fileName + ": " + FileFaultName(fault));
}
