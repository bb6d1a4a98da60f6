// The XML document: elements, attributes and texts in Windows-1251, written in
// Windows-1251 with two-blank indentation, and a file replaced only when complete.

#include "platform/xml/XMLDoc.h"

#include "../../common/SpoiledFiles.h"
#include "../../common/TempDir.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text1251.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <iterator>

TEST(XMLDocument, WritesWindows1251WithIndentedChildren) {
    TXMLDocument doc;
    TXMLNode root = doc.AddRoot("Replay");
    root.SetAttribute("Version", "1.0");
    root.SetAttribute("Count", int64_t(-12));
    TXMLNode child = root.AddChild("Country");
    child.SetAttribute("Name", "Тавр & <Ко>"_cp);
    child.SetAttribute("Alive", true);
    child.SetText("Весна \"1\""_cp);
    root.AddChild("Empty");

    // The expected text escapes & and < in attributes but leaves > and double quotes in text as
    // they are; an element with no children and no text closes itself.
    const std::string text = doc.SaveToString();
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n"
                    "<Replay Version=\"1.0\" Count=\"-12\">\n"
                    "  <Country Name=\""_cp +
                        "Тавр &amp; &lt;Ко>"_cp + "\" Alive=\"true\">" + "Весна \"1\""_cp +
                        "</Country>\n  <Empty />\n</Replay>\n");

    pugi::xml_document parsed;
    // The saved text is Windows-1251, so it is turned into UTF-8 before pugixml parses it; the
    // escaped name must read back as the original.
    ASSERT_TRUE(parsed.load_string(Cp1251ToUtf8(text).c_str()));
    EXPECT_STREQ(parsed.child("Replay").child("Country").attribute("Name").value(), "Тавр & <Ко>");

    EXPECT_EQ(root.FindNode("Country").Attribute("Name"), "Тавр & <Ко>"_cp);
    EXPECT_EQ(root.FindNode("Country").Text(), "Весна \"1\""_cp);
    // Asking for a child that does not exist gives a null node rather than throwing.
    EXPECT_TRUE(root.FindNode("Missing").IsNull());
    child.SetAttribute("Alive", false);
    // Setting an attribute that already exists rewrites its value, and false is written as the
    // word false.
    EXPECT_EQ(child.Attribute("Alive"), "false");
}

TEST(XMLDocument, ClearStartsANewDocumentAndSaveReplacesTheFile) {
    testing_support::TempDir dir;
    const std::string name = dir.file("game.xml");
    TXMLDocument doc;
    doc.AddRoot("A").AddChild("B");
    doc.SaveToFile(name);
    doc.Clear();
    EXPECT_TRUE(doc.DocumentElement().IsNull());
    doc.AddRoot("C");
    doc.SaveToFile(name);
    std::ifstream in(name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n<C />\n");
    // Only the target file is left in the folder, so saving leaves no temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_THROW(doc.SaveToFile(dir.file("no/such/folder/x.xml")), EWriteError);
    // A pipe at the name a writer with a fixed temporary name would take is left alone.
    ASSERT_EQ(::mkfifo((name + ".tmp").c_str(), 0666), 0);
    doc.AddRoot("C").AddChild("D");
    // Opening a FIFO for writing waits until a reader comes, so a save that wrote to that name
    // would hang. The save must return while the pipe stays in place.
    EXPECT_TRUE(testing_support::ReturnsInTime(name + ".tmp",
                                               [&] { EXPECT_NO_THROW(doc.SaveToFile(name)); }));
    std::ifstream again(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}),
              "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\n<C>\n  <D />\n</C>\n");
    // The save went to another name and still replaced the file, and the pipe is left a pipe.
    EXPECT_TRUE(std::filesystem::is_fifo(name + ".tmp"));
}
