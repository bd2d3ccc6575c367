/*
 * Types the story taken from the object's own text one character at a time, swaps it for the
 * second text, raises TextAnimEnd and at last leaves the intro. Awake has to run before PlayText,
 * because it moves the authored text into story_ and empties the display. The timed routine and
 * the skip both end in FinishIntro.
 */
#include "game/flow/UITextTypeWriter.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/SceneManagement.h"
#include "game/flow/GlitchEffect.h"
#include "game/flow/Utf8.h"
#include "game/state/Utility.h"

using namespace ash;

void UITextTypeWriter::Awake() {
  txt_ = gameObject().GetComponent<Text>();
  if (!txt_) return;
  story_ = txt_->text;
  txt_->text.clear();
}

Routine UITextTypeWriter::PlayText() {
  if (txt_) {
    for (const std::string& c : Utf8Characters(story_)) {
      txt_->text += c;
      co_await Wait{kSecondsPerCharacter};
    }
  }
  co_await Wait{2.0f};
  if (txt_) txt_->text.clear();
  if (txt2) txt2->gameObject().SetActive(true);
  co_await Wait{2.0f};
  if (GameObject* cam = world().FindWithTag("MainCamera"))
    if (auto* glitch = cam->GetComponent<GlitchEffect>()) glitch->SetEnabled(false);
  if (txt2) txt2->text.clear();
  TextAnimEnd.Invoke();
  co_await Wait{65.0f};
  FinishIntro();
}

void UITextTypeWriter::PlayNextScene() {
  // Stopping the routine by the name StartStory gave it keeps it from reaching FinishIntro as
  // well.
  StopCoroutine("PlayText");
  if (vid) vid->Stop();
  FinishIntro();
}

void UITextTypeWriter::FinishIntro() {
  const int tutorialComplete = PlayerPrefs::GetInt(Utility::TUTORIALCOMPLETE, 0);
  if (SceneManagement::instance) SceneManagement::instance->LoadScene("UiMission");
  else log::error("intro: no scene manager in the splash scene; cannot leave the intro");
  // An unfinished tutorial always restarts with exactly one grenade and one health kit.
  if (tutorialComplete != 1) {
    // A missing flag reads as 0 and so counts as unfinished; both counts go into one batch.
    PlayerPrefs::Commit(ash::PrefsBatch().SetInt(Utility::HEALTHKIT, 1).SetInt(Utility::GRANADE, 1));
  }
}
