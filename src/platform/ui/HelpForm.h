#pragma once
// THelpForm: the modal window that shows the program's help, named "HelpWindow". The list on
// the left ("Topics") holds every topic's title, the contents page first; choosing one shows
// its title ("TopicTitle") and its text ("TopicText", read only, each paragraph wrapped to the
// width of the box). "Contents" goes back to the contents page; "Close" or Escape closes.

#include "platform/ui/Form.h"

#include <cstdint>
#include <string>
#include <vector>

class TButton;
class TLabel;
class TListBox;
class TMemo;

struct THelpTopic {
    // The help context the topic answers; 0 for the contents page.
    int32_t Context = 0;
    std::string Title;
    // Paragraphs, one a line (lines end in LF).
    std::string Text;
};

class THelpForm : public TForm {
  public:
    // Topics[0] is the contents page; the window opens at topic First (the contents page when
    // there is no such topic).
    THelpForm(std::vector<THelpTopic> Topics, int First);

    int TopicIndex() const { return index_; }
    void ShowTopic(int Index);

  private:
    std::vector<THelpTopic> topics_;
    int index_ = -1;
    TListBox* list_;
    TLabel* title_;
    TMemo* text_;
    TButton* contentsButton_;
    TButton* closeButton_;
};
