#pragma once
// Message boxes on screen: the application's title, the icon asked for, the buttons and
// default button asked for.

#include <QWidget>

#include "app/rules/message_service.h"

namespace horavel::app {

class QtMessageService : public MessageService {
  public:
    Answer Ask(const std::string& text, Buttons buttons, Icon icon,
               Answer defaultAnswer = Answer::kOk) override;
};

}  // namespace horavel::app
