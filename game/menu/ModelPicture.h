#pragma once
// A RawImage that shows a picture of a 3D model (a zombie kind, a weapon), taken by the renderer
// from the model's template (engine/render/snapshot.h) the first time the object is shown and
// kept afterwards: one small texture per picture (framing.size² × 4 bytes), drawn once.
// A page that is built shown and hidden by the menu's first run takes nothing: the picture waits
// one frame and is taken only if the object is still shown. Headless nothing is built.
#include "engine/core/world.h"
#include "engine/render/snapshot.h"
#include "engine/ui/ui.h"

class ModelPicture : public ash::Component {
 public:
  ash::Template model;
  ash::SnapshotFraming framing;

  void Awake() override;
  void OnEnable() override;

  bool taken() const { return taken_; }

 private:
  ash::Routine TakeWhenShown();
  bool taken_ = false;
};
