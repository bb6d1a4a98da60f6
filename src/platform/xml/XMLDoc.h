#pragma once
// A small XML document for files the program writes: elements with attributes and text,
// built in memory and saved whole. Names, attribute values and texts are Windows-1251;
// the file is written in Windows-1251 too, its child elements indented by two blanks.

#include <cstdint>
#include <memory>
#include <string>

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
} // namespace pugi

class TXMLDocument;

// A handle to an element of a document; it stays valid while the document holds the
// element. A null node (IsNull) stands for an element that was not found.
class TXMLNode {
  public:
    bool IsNull() const { return FNode == nullptr; }

    TXMLNode AddChild(const std::string& name);
    // The first child element of this name.
    TXMLNode FindNode(const std::string& name) const;

    void SetAttribute(const std::string& name, const std::string& value);
    void SetAttribute(const std::string& name, const char* value);
    void SetAttribute(const std::string& name, int64_t value);
    void SetAttribute(const std::string& name, bool value);
    std::string Attribute(const std::string& name) const;

    void SetText(const std::string& text);
    std::string Text() const;

  private:
    friend class TXMLDocument;
    explicit TXMLNode(pugi::xml_node node);
    pugi::xml_node Node() const;

    pugi::xml_node_struct* FNode = nullptr;
};

class TXMLDocument {
  public:
    TXMLDocument();
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // Removes every element.
    void Clear();
    // The root element, made (with this name) when the document has none.
    TXMLNode AddRoot(const std::string& name);
    TXMLNode DocumentElement() const;

    // The whole document as the file's bytes.
    std::string SaveToString() const;
    // Writes the whole document; an existing file is replaced only by a complete new one.
    // Failure raises EWriteError.
    void SaveToFile(const std::string& fileName) const;

  private:
    std::unique_ptr<pugi::xml_document> FDocument;
};
