#pragma once
// Sweeps a shader value across a set of interface graphics, one row after another: each row's
// graphic gets the effect material, the named float follows `curve` (times the row's intensity)
// and "_NormalizedTime" the row's progress, then the material is taken off again. The interface
// draws "_EmissionScaleUI" as a brightening and "_NormalizedTime" as a moving shine band.
//
// Only images carry a material; a row naming another graphic is animated on the material alone.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/menu/AnimationCurve.h"

class ShaderValueInterpolator : public ash::Component {
 public:
  struct GraphicRow {
    ash::Ref<ash::Graphic> graphic;
    float waitTime = 0;         // seconds before the row starts; > 0 also gives it its own material
    float intensityFactor = 1;  // multiplies the curve value
  };

  std::string shaderValue;                      // the float to animate, e.g. "_EmissionScaleUI"
  AnimationCurve curve = AnimationCurve::Bump();
  float interpSpeed = 1;                        // time multiplier
  ash::MaterialPtr material;                    // the effect material
  bool createMaterialCopy = false;              // work on a private copy of `material`
  std::vector<GraphicRow> graphics;
  bool setMaterialToNull = true;                // take the material off when a row ends or on hide
  ash::Event<> onAnimate;                       // raised once every row has been started
  // Added for the menu: seconds between the end of one sweep's start-up and the next sweep
  // (0: one sweep per DoAnimations).
  float repeatInterval = 0;

  static constexpr const char* kNormalizedTime = "_NormalizedTime";
  static constexpr int kRowsPerFrame = 20;

  void Awake() override;  // the set-up: the material copy
  void Start() override;  // the first sweep
  void OnEnable() override;   // shown again with its page: a repeating sweep starts over
  void OnDisable() override;  // hidden with its page: as WindowOnOnHide

  void DoAnimations();
  void WindowOnOnHide();

  // The material the graphic carries now for this sweep (null: none).
  ash::MaterialPtr MaterialOf(const ash::Graphic* g) const;

 private:
  ash::Routine _DoAnimations();
  ash::Routine Adder(GraphicRow row);
  ash::Routine Interpolator(GraphicRow row, ash::MaterialPtr mat);
  void Give(ash::Graphic& g, const ash::MaterialPtr& mat);
  void TakeOff(ash::Graphic& g);
  void Publish(const ash::MaterialPtr& mat);  // the material's floats onto every image carrying it

  std::vector<std::pair<ash::Ref<ash::Graphic>, ash::MaterialPtr>> carried_;
};
