/*
 * Runs timed material sweeps as nested coroutines: _DoAnimations starts an Adder for each row,
 * which hands out the material, waits, and then starts the Interpolator that writes the floats.
 * carried_ records which graphic holds which material. Images keep their own copy of the floats,
 * so each change to a material has to go through Publish to be seen. Hiding the object stops all
 * of these coroutines at once.
 */
#include "game/menu/ShaderValueInterpolator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

using namespace ash;

namespace {
bool Approximately(float a, float b) {
  // The tolerance grows with the larger value but never falls below 0.000001, so comparisons near
  // zero still work.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
}  // namespace

void ShaderValueInterpolator::Awake() {
  if (!material) {
    log::warn("ShaderValueInterpolator '{}': no material; the sweep has nothing to drive", gameObject().name);
    return;
  }
  if (createMaterialCopy) {
    // The clone keeps this component's float writes away from other users of the original
    // material.
    MaterialPtr copy = material->Clone();
    copy->name = material->name + "(copy)";
    material = std::move(copy);
  }
}

void ShaderValueInterpolator::Start() { DoAnimations(); }

void ShaderValueInterpolator::OnEnable() {
  // On the first showing Start launches the sweep; without the started() check two would run
  // together.
  if (started() && repeatInterval > 0) DoAnimations();
}

void ShaderValueInterpolator::OnDisable() { WindowOnOnHide(); }

void ShaderValueInterpolator::DoAnimations() {
  if (!isActiveAndEnabled()) return;
  StartCoroutine(_DoAnimations(), "_DoAnimations");
}

void ShaderValueInterpolator::WindowOnOnHide() {
  // Stopped rows never reach their own TakeOff, so the loop below does it for them.
  StopAllCoroutines();
  if (!setMaterialToNull) return;
  for (const GraphicRow& row : graphics)
    if (Graphic* g = row.graphic.get()) TakeOff(*g);
}

MaterialPtr ShaderValueInterpolator::MaterialOf(const Graphic* g) const {
  for (const auto& [graphic, mat] : carried_)
    if (graphic.get() == g) return mat;
  return nullptr;
}

Routine ShaderValueInterpolator::_DoAnimations() {
  for (;;) {
    for (size_t i = 0; i < graphics.size(); ++i) {
      StartCoroutine(Adder(graphics[i]));
      // Pauses after rows 0, 20, 40 and so on, which spreads a long list over several frames.
      if (i % kRowsPerFrame == 0) co_await NextFrame{};
    }
    onAnimate.Invoke();
    if (repeatInterval <= 0) co_return;
    co_await Wait{repeatInterval};
  }
}

// The row is taken by value because the coroutine outlives the call and the list may change while
// it waits.
Routine ShaderValueInterpolator::Adder(GraphicRow row) {
  Graphic* g = row.graphic.get();
  if (!g || !g->gameObject().activeInHierarchy() || !material) co_return;
  MaterialPtr mat = material;
  if (row.waitTime > 0) {
    // A delayed row gets its own clone, so its values do not overwrite those of rows sharing the
    // base material.
    mat = material->Clone();
    Give(*g, mat);
    co_await Wait{row.waitTime};
  } else {
    Give(*g, mat);
  }
  StartCoroutine(Interpolator(row, mat));
}

Routine ShaderValueInterpolator::Interpolator(GraphicRow row, MaterialPtr mat) {
  // With a curve ending at 1 and a wait of 0.5, t runs to 1.5, and the progress at 0.75 is 0.5.
  const float maxTime = curve.lastTime() + row.waitTime;
  float t = 0, previous = 0;
  while (t < maxTime) {
    // interpSpeed must be above zero, or t never reaches maxTime and the loop does not end.
    t = std::min(maxTime, t + time().deltaTime * interpSpeed);
    const float value = curve.Evaluate(t) * row.intensityFactor;
    // Both floats are skipped while the curve value holds still, so the progress also pauses on
    // flat stretches.
    if (!Approximately(value, previous)) {
      const Graphic* g = row.graphic.get();
      mat->SetFloat(shaderValue, value);
      mat->SetFloat(kNormalizedTime, maxTime > 0 ? t / maxTime * (g ? g->color.a : 1.0f) : 0.0f);
      Publish(mat);
    }
    previous = value;
    // The last step does not wait, so the material comes off in the same frame.
    if (t < maxTime) co_await NextFrame{};
  }
  if (setMaterialToNull)
    if (Graphic* g = row.graphic.get()) TakeOff(*g);
}

void ShaderValueInterpolator::Give(Graphic& g, const MaterialPtr& mat) {
  // Removing the old entry first keeps at most one material per graphic.
  TakeOff(g);
  carried_.emplace_back(g.self<Graphic>(), mat);
  if (auto* img = dynamic_cast<Image*>(&g)) {
    img->materialName = mat->name.empty() ? "UIEffect" : mat->name;
    img->materialFloats = mat->floats;
  }
}

void ShaderValueInterpolator::TakeOff(Graphic& g) {
  // Also drops entries whose graphic no longer exists.
  std::erase_if(carried_, [&](const auto& entry) { return !entry.first || entry.first.get() == &g; });
  if (auto* img = dynamic_cast<Image*>(&g)) {
    img->materialName.clear();
    img->materialFloats.clear();
  }
}

void ShaderValueInterpolator::Publish(const MaterialPtr& mat) {
  for (const auto& [graphic, carried] : carried_)
    if (carried == mat)
      if (auto* img = dynamic_cast<Image*>(graphic.get())) img->materialFloats = mat->floats;
}
