#pragma once
// The intro story: types the text of its own object, shows a second text, then ends the intro.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "engine/video/video.h"

class UITextTypeWriter : public ash::Component {
 public:
  ash::Text* txt2 = nullptr;        // second text, shown after the story
  ash::VideoPlayer* vid = nullptr;  // the intro video player (stopped by the skip)
  static inline ash::Event<> TextAnimEnd;  // raised when the story is done

  static constexpr float kSecondsPerCharacter = 0.125f;

  void Awake() override;
  // Starts PlayText as this component's own routine (so the skip can stop it).
  void StartStory() { StartCoroutine(PlayText(), "PlayText"); }
  ash::Routine PlayText();
  void PlayNextScene();  // the skip button

  const std::string& story() const { return story_; }

 private:
  void FinishIntro();
  ash::Text* txt_ = nullptr;
  std::string story_;
};
