#pragma once
// The look of a player character or AI teammate: a human figure made in code — head, torso,
// arms holding a rifle, legs — in one of two looks for the two character choices (0: the blue
// field jacket, bare head; 1: the brown coat and cap, also worn by the AI teammates). The meshes
// of a look are made once per process and shared by every character wearing it: the body (torso,
// head, arms and rifle in one mesh) and one leg mesh for both legs. The legs swing with the
// walking speed and a dead character's figure lies down (and shows, if it was hidden). Render only: no colliders (the
// character's own shapes are its template's).
#include <memory>

#include "engine/core/world.h"
#include "engine/render/mesh.h"

class CharacterFigure : public ash::Component {
 public:
  static constexpr int kLooks = 2;
  struct Meshes {
    ash::MeshPtr body, leg;
  };
  // The shared meshes of a look (0 or 1; others read as 1), made on first use.
  static const Meshes& MeshesOf(int look);
  // Adds the figure under `root` (a child "Figure" with the body and the two leg pivots) and
  // this component on `root`.
  static CharacterFigure* Build(ash::GameObject& root, int look);

  ash::Ref<ash::GameObject> figure, leftLeg, rightLeg;
  float swingDegrees = 30;  // leg swing at `fullSpeed`, each way
  float fullSpeed = 4;      // m/s
  float stridesPerMetre = 0.9f;

  void Update() override;
  float speed() const { return speed_; }
  // Whether the figure is drawn. The local player's own figure is hidden (its eyes are the
  // camera) until it dies, when the death camera looks at it.
  void SetVisible(bool on);
  bool visible() const { return visible_; }

 private:
  ash::Vec3 last_{0};
  bool haveLast_ = false;
  float phase_ = 0;  // radians
  float speed_ = 0;  // m/s, smoothed
  float fallen_ = 0; // [0, 1]: how far the dead figure has gone down
  bool visible_ = true;
};
