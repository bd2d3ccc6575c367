#pragma once
// Moves its interface element by finger (or mouse) drags that began on the element: the
// translate part of the touch gestures. Derived components override TranslateUI to constrain
// the move. A drag is followed until its finger lifts.
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

class LeanTranslate : public ash::Component {
 public:
  ash::Ref<ash::Camera> camera;  // none: the main camera

  void Update() override;
  // `screenDelta`: the finger's movement this frame, screen pixels (y up).
  virtual void TranslateUI(glm::vec2 screenDelta);

 protected:
  ash::Camera* FindCamera() const;
  // The element's position (anchored position in reference pixels for an interface element,
  // else the world position) and the conversions through the screen.
  ash::Vec3 Position() const;
  void SetPosition(const ash::Vec3& p);
  ash::Vec3 ToScreen(const ash::Vec3& p, const ash::Camera& cam) const;
  ash::Vec3 FromScreen(const ash::Vec3& screen, const ash::Camera& cam) const;

 private:
  int finger_ = -1;
};
