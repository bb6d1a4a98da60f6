#pragma once
// The clipboard's text, in Windows-1251. A back-end with a system clipboard installs
// SystemRead and SystemWrite, which convert at that edge; without them the text stays
// inside the program.

#include <functional>
#include <string>

class TClipboard {
  public:
    std::string AsText() const;
    void SetAsText(const std::string& Value);
    bool HasText() const { return !AsText().empty(); }

    std::function<std::string()> SystemRead;
    std::function<void(const std::string&)> SystemWrite;

  private:
    std::string text_;
};

TClipboard& Clipboard();
