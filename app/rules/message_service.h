#pragma once
// The one way the program talks to the user in message boxes. Every box carries the
// application's title; the real service shows Qt boxes, tests script the answers.

#include <string>

namespace horavel::app {

enum class Icon { kExclamation, kCritical, kQuestion };
enum class Buttons { kOk, kYesNo, kYesNoCancel };
enum class Answer { kOk, kYes, kNo, kCancel };

class MessageService {
  public:
    virtual ~MessageService() = default;
    // Shows the text and waits for the answer. `defaultAnswer` is the button Enter presses;
    // kOk means the first button.
    virtual Answer Ask(const std::string& text, Buttons buttons, Icon icon,
                       Answer defaultAnswer = Answer::kOk) = 0;
    void Tell(const std::string& text, Icon icon) { Ask(text, Buttons::kOk, icon); }
};

}  // namespace horavel::app
