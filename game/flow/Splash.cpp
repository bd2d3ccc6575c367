/*
 * Chains the story to the video through the typewriter's TextAnimEnd event: Start begins the
 * typing, and the event calls VidplayerEnabling, which plays the main camera's video.
 */
#include "game/flow/Splash.h"

#include "engine/core/log.h"
#include "engine/video/video.h"
#include "game/flow/UITextTypeWriter.h"

using namespace ash;

void Splash::OnEnable() {
  instance = self<Splash>();
  UITextTypeWriter::TextAnimEnd.Add(this, [this] { VidplayerEnabling(); });
}

// The event is static, so a handler left behind would call a destroyed Splash.
void Splash::OnDisable() { UITextTypeWriter::TextAnimEnd.Remove(this); }

void Splash::Start() {
  if (!beginningtextEffect) return;
  if (auto* typewriter = beginningtextEffect->GetComponent<UITextTypeWriter>()) typewriter->StartStory();
}

void Splash::VidplayerEnabling() {
  GameObject* cam = world().FindWithTag("MainCamera");
  VideoPlayer* player = cam ? cam->GetComponent<VideoPlayer>() : nullptr;
  if (!player) {
    log::warn("splash: the main camera has no video player; the intro video is skipped");
    return;
  }
  player->Play();
}
