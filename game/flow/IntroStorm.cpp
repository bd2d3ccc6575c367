/*
 * Replaces the finished clip with the storm scene, its sky settings and looping captions. The
 * clip's end event calls Show, which saves the world's render settings before overwriting them;
 * OnDisable puts them back.
 */
#include "game/flow/IntroStorm.h"

#include <algorithm>

#include "engine/render/render_system.h"

using namespace ash;

void IntroStorm::Start() {
  if (!world().GetSystem<RenderSystem>() || !video) return;  // headless: nothing to show
  video->loopPointReached.Add(this, [this] { Show(); });
}

void IntroStorm::OnDisable() {
  if (video) video->loopPointReached.Remove(this);
  if (shown_) RenderScene::Of(world()).settings = before_;
}

void IntroStorm::Show() {
  // A second call would save the storm's own sky as the earlier settings, and OnDisable would then
  // restore the wrong ones.
  if (shown_) return;
  shown_ = true;
  for (const Ref<GameObject>& o : hideWhenShown)
    if (o) o->SetActive(false);
  if (storm) storm->SetActive(true);
  if (camera) camera->clearFlags = Camera::ClearFlags::Skybox;
  RenderSettings& settings = RenderScene::Of(world()).settings;
  before_ = settings;
  settings = sky;
  if (caption && !lines.empty()) StartCoroutine(Captions(), "Captions");
}

Routine IntroStorm::Captions() {
  Text* text = caption.get();
  if (!text) co_return;
  text->gameObject().SetActive(true);
  const Color base = text->color;
  // The minimum of 0.01 prevents division by zero. With 7 s per line and fades of 1.2 s, the text
  // holds for 4.6 s.
  const float fade = std::max(0.01f, fadeSeconds), hold = std::max(0.0f, lineSeconds - 2 * fade);
  for (size_t i = 0;; i = (i + 1) % lines.size()) {
    text->text = lines[i];
    for (float t = 0; t < fade; t += world().time.deltaTime) {
      text->color = Color{base.r, base.g, base.b, base.a * t / fade};
      co_await NextFrame{};
    }
    text->color = base;
    co_await Wait{hold};
    for (float t = 0; t < fade; t += world().time.deltaTime) {
      text->color = Color{base.r, base.g, base.b, base.a * (1 - t / fade)};
      co_await NextFrame{};
    }
    text->color = Color{base.r, base.g, base.b, 0};
  }
}
