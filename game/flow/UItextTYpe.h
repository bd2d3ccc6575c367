#pragma once
// A plain typewriter: each time it is enabled it appends `textstring` to its own text, one
// character every 0.125 s (the text is not cleared first).
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/flow/Utf8.h"

class UItextTYpe : public ash::Component {
 public:
  std::string textstring;

  void OnEnable() override {
    txt_ = gameObject().GetComponent<ash::Text>();
    StartCoroutine(TypeText(), "TypeText");
  }

 private:
  ash::Routine TypeText() {
    if (!txt_) co_return;
    for (const std::string& c : Utf8Characters(textstring)) {
      txt_->text += c;
      co_await ash::Wait{0.125f};
    }
  }
  ash::Text* txt_ = nullptr;
};
