#pragma once
// Opening a web page in the user's browser, in place of the shell's "open" verb.
//
// Only an http or https address with a host is taken, without blanks or control characters;
// anything else (a file: address, a program name, an option) is refused. The address goes,
// in UTF-8, to xdg-open as its one argument, started directly and never through a shell, and
// not waited for. A hook set by a test sees every address that would be opened, instead.

#include <functional>
#include <string>

// True when the address was handed on.
bool OpenWebPage(const std::string& Url);

// Empty to hand addresses to xdg-open again. The hook's result is OpenWebPage's.
void SetWebPageHook(std::function<bool(const std::string& Url)> Hook);
