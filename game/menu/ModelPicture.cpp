#include "game/menu/ModelPicture.h"

using namespace ash;

void ModelPicture::Awake() {
  // Until the picture exists the image shows nothing (a null texture would draw a flat quad).
  if (auto* raw = gameObject().GetComponent<RawImage>(); raw && !raw->texture) {
    static const TexturePtr kClear = [] {
      auto t = std::make_shared<Texture2D>();
      t->name = "clear";
      t->Resize(1, 1);
      return t;
    }();
    raw->texture = kClear;
  }
}

void ModelPicture::OnEnable() {
  if (!taken_) StartCoroutine(TakeWhenShown(), "TakeWhenShown");
}

Routine ModelPicture::TakeWhenShown() {
  co_await NextFrame{};
  if (taken_) co_return;
  taken_ = true;
  if (!ModelSnapshots::Available(world())) co_return;  // headless: nothing to draw with
  TexturePtr picture = ModelSnapshots::Of(world()).Take(model, framing);
  if (auto* raw = gameObject().GetComponent<RawImage>(); raw && picture) raw->texture = std::move(picture);
}
