#pragma once
// The program's help file: UTF-8 text with one topic per help context, readable with any
// text viewer as it stands.
//
//     notes for the editor, up to the first topic line
//     @contents Содержание
//     The text of the contents page.
//     @topic 7 Главное меню
//     A paragraph may run over several lines;
//     a blank line ends it.
//
//     - A line starting with "- " starts a paragraph of its own (an item of a list), which
//     the lines after it continue up to a blank line or the next item.
//
// "@topic N title" starts the topic of help context N (1 .. 2147483647), "@contents title"
// the contents page. The help file is read as untrusted: a topic line that does not parse, or
// repeats a context already read, makes the text up to the next topic line count for nothing;
// a file over the size limit, one that cannot be read and one that makes no topic at all
// are refused whole.

#include "platform/rtl/Exceptions.h"
#include "platform/ui/HelpForm.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxHelpFileSize = 1 << 20;

// The topics of the text in Windows-1251, the contents page first: the file's own, or an
// empty one titled "Содержание" when it has none. Paragraphs are joined by a blank line.
std::vector<THelpTopic> ParseHelpText(std::string_view Utf8);

// ParseHelpText of the file; false (and no topic) when the file cannot be read (Fault says
// why, see Files.h), is blank (Empty) or makes no topic and no contents text (Damaged).
bool ReadHelpFile(const std::string& FileName, std::vector<THelpTopic>& Topics, TFileFault& Fault);
