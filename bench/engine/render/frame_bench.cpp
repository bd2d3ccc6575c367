// Frames per second of a representative level scene at 1280x720 in a real window, at each graphics
// quality level (0 fastest .. 5 best): textured ground, brick walls and wooden crates, 50 low-poly
// zombies (one combined mesh each, skin and cloth detail), the sun with its shadow map, two
// flickering lamps, flames and smoke, blood stains, health-bar billboards, a laser line, and a HUD
// canvas (buttons, images with fills, texts) plus the frame-rate window.
// Needs a display: run under `xvfb-run -a -s "-screen 0 1280x720x24"` (Mesa llvmpipe). Set
// ASH_BENCH_SHOT=file.png to keep a screenshot of the last frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/platform/frontend.h"
#include "engine/render/effects.h"
#include "engine/render/particles.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "engine/ui/interface.h"

namespace ash {
namespace {

class BenchFps : public Component {
 public:
  // The label is a fixed string, not the measured rate, so its text is the same in each frame.
  // Gui::color is shared state: it is put back to white so that GUI drawn later is not tinted
  // green.
  void OnGUI() override {
    Gui::color = Color::green();
    Gui::Window(0, Rect{10, 10, 75, 50}, [](int) {
      GuiStyle style;
      style.fontSize = 10;
      style.alignment = TextAnchor::MiddleCenter;
      Gui::Label(Rect{0, 0, 75, 50}, "60.0 FPS", style);
    }, "");
    Gui::color = Color::white();
  }
};

// Each call makes a new material; objects share one only when the caller keeps the pointer and
// passes it again, as the zombies do.
MaterialPtr Mat(Color c, Surface surface = Surface::None) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->surface = surface;
  return m;
}

// Both anchors and the pivot are the same point, so r.x and r.y are the offset from that point of
// the parent to the same point of the element, and the width and height are its full size. With
// anchor {1, 0}, {-40, 40, 110, 110} sets a 110-unit square's own corner 40 units in from the
// parent's corner on both axes.
GameObject& Place(World& w, GameObject& parent, const std::string& name, Rect r, glm::vec2 anchor) {
  GameObject& o = w.CreateObject(name, &parent.transform());
  auto* rt = o.AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = {r.x, r.y};
  rt->sizeDelta = {r.width, r.height};
  return o;
}

constexpr int kZombies = 50;

void BuildLevel(World& w) {
  GameObject& cam = w.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetLocalPosition({0, 1.7f, -8});
  cam.transform().SetEulerAngles({8, 0, 0});
  cam.AddComponent<Camera>()->farClipPlane = 200;
  GameObject& sun = w.CreateObject("Sun");
  sun.transform().SetEulerAngles({45, 20, 0});
  sun.AddComponent<Light>();
  for (float x : {-6.0f, 6.0f}) {
    GameObject& lamp = w.CreateObject("Lamp");
    lamp.transform().SetLocalPosition({x, 3, 10});
    auto* l = lamp.AddComponent<Light>();
    l->type = Light::Type::Point;
    l->color = {1, 0.6f, 0.3f, 1};
    l->range = 12;
    l->flicker = 0.4f;
  }
  // Taken by reference: on a copy, the fog set below would never reach the scene.
  auto& rs = RenderScene::Of(w).settings;
  rs.fog = true;
  rs.fogDensity = 0.03f;
  rs.fogMaxOpacity = 0.85f;

  // Mesh and material are shared pointers, so passing the same one again adds an object but no new
  // geometry. The object is returned so that a caller can hang children on it, as the health bars
  // need.
  auto mesh = [&](const std::string& name, MeshPtr m, MaterialPtr mat, Vec3 pos, Vec3 euler = Vec3(0)) {
    GameObject& o = w.CreateObject(name);
    o.transform().SetLocalPosition(pos);
    o.transform().SetEulerAngles(euler);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = std::move(m);
    r->sharedMaterial = std::move(mat);
    return &o;
  };
  mesh("Ground", Mesh::Plane(120, 120, 8), Mat({0.28f, 0.3f, 0.24f, 1}, Surface::Asphalt), {0, 0, 30});
  auto wall = Mesh::Box({1, 4, 30});
  mesh("WallL", wall, Mat({0.55f, 0.32f, 0.26f, 1}, Surface::Brick), {-9, 2, 20});
  mesh("WallR", wall, Mat({0.45f, 0.42f, 0.4f, 1}, Surface::Concrete), {9, 2, 20});
  auto crate = Mesh::Box();
  // The crates share one mesh but get a material each. They run from x = -7 to 7.3 and step
  // through z = 6, 7, 8.
  for (int i = 0; i < 12; ++i)
    mesh("Crate", crate, Mat({0.5f, 0.35f, 0.2f, 1}, Surface::Wood), {-7.0f + i * 1.3f, 0.5f, 6.0f + (i % 3)});
  mesh("Container", Mesh::Box({5, 2.4f, 2.4f}), Mat({0.35f, 0.4f, 0.42f, 1}, Surface::RustedMetal), {-4, 1.2f, 30});

  // A zombie: torso, head, arms, legs in one mesh with vertex colours.
  const auto box = Mesh::Box();
  // The parts are simple shapes that the transforms below scale and stack from y = 0 at the feet.
  // A leg is the 2-high capsule scaled by 0.45, so 0.9 high and centred at 0.45; the torso spans
  // 0.85 to 1.65, and the head sits on it up to 2.05.
  const auto head = Mesh::Sphere(0.5f, 12);
  const auto limb = Mesh::Capsule(0.5f, 2, 8);
  const Color skin{0.45f, 0.55f, 0.4f, 1}, cloth{0.25f, 0.2f, 0.3f, 1};
  auto zombieMesh = Mesh::Combine({
      {box, TRS({0, 1.25f, 0}, {}, {0.6f, 0.8f, 0.3f}), cloth, Surface::Cloth},
      {head, TRS({0, 1.85f, 0}, {}, {0.4f, 0.4f, 0.4f}), skin, Surface::Skin},
      {limb, TRS({-0.4f, 1.3f, 0.25f}, {80, 0, 0}, {0.15f, 0.35f, 0.15f}), skin, Surface::Skin},
      {limb, TRS({0.4f, 1.3f, 0.25f}, {80, 0, 0}, {0.15f, 0.35f, 0.15f}), skin, Surface::Skin},
      {limb, TRS({-0.15f, 0.45f, 0}, {}, {0.18f, 0.45f, 0.18f}), cloth, Surface::Cloth},
      {limb, TRS({0.15f, 0.45f, 0}, {}, {0.18f, 0.45f, 0.18f}), cloth, Surface::Cloth},
  }, "zombie");
  // White, so that the colours baked into the mesh parts show untinted; one material serves the
  // whole crowd.
  const MaterialPtr zombieMat = Mat(Color::white());
  // Rows of eight, 2.1 apart in x and 3.5 in z. The integer division picks the row: zombie 49 is
  // in column 1 of row 6, at x = -5.4, z = 29. The half turn makes them face the camera.
  for (int i = 0; i < kZombies; ++i) {
    GameObject* z = mesh("Zombie", zombieMesh, zombieMat, {-7.5f + float(i % 8) * 2.1f, 0, 8.0f + float(i / 8) * 3.5f},
                         {0, 180, 0});
    GameObject& bar = w.CreateObject("HealthBar", &z->transform());
    bar.AddComponent<Billboard>()->fillAmount = 0.3f + 0.02f * float(i);
  }
  for (float x : {-3.0f, 3.0f}) {
    GameObject& fire = w.CreateObject("Fire");
    fire.transform().SetLocalPosition({x, 0.1f, 5});
    // Pitching by -90 degrees points the object's forward axis straight up; the smoke gets the
    // same turn and starts 1.4 above the flames.
    fire.transform().SetEulerAngles({-90, 0, 0});
    ParticleSystem::MakeFlames(*fire.AddComponent<ParticleSystem>());
    GameObject& smoke = w.CreateObject("Smoke");
    smoke.transform().SetLocalPosition({x, 1.5f, 5});
    smoke.transform().SetEulerAngles({-90, 0, 0});
    ParticleSystem::MakeSmoke(*smoke.AddComponent<ParticleSystem>());
  }
  for (int i = 0; i < 12; ++i)
    BloodFx::Stain(w, {-5.0f + float(i), 0, 7.0f + float(i % 4) * 2.0f}, {0, 1, 0}, 1.5f);
  GameObject& laser = w.CreateObject("Laser");
  auto* lr = laser.AddComponent<LineRenderer>();
  // Starts one unit in front of the camera, a little to the side and below eye height, and runs
  // down the street through the crowd.
  lr->SetPositions({{0.3f, 1.4f, -7}, {0, 1.2f, 20}});
  lr->startWidth = lr->endWidth = 0.03f;
  lr->startColor = lr->endColor = {1, 0.1f, 0.1f, 0.9f};

  // HUD.
  GameObject& canvas = w.CreateObject("HUD");
  canvas.AddComponent<Canvas>();
  GameObject& hb = Place(w, canvas, "HealthBack", {20, -20, 320, 28}, {0, 1});
  hb.AddComponent<Image>()->color = {0, 0, 0, 0.6f};
  // A child of the back image with the same size and anchor, so it covers it exactly; at
  // fillAmount 0.7 the dark back shows through the remaining 30 %.
  GameObject& hf = Place(w, hb, "HealthFill", {0, 0, 320, 28}, {0, 1});
  auto* fill = hf.AddComponent<Image>();
  fill->color = {0.8f, 0.1f, 0.1f, 1};
  fill->type = Image::Type::Filled;
  fill->fillAmount = 0.7f;
  const char* names[] = {"FIRE", "RELOAD", "ZOOM", "1", "2", "3", "+"};
  // Four buttons to a row, counted inwards from the anchored corner, at a pitch of 130 for
  // 110-wide buttons, which leaves gaps of 20. Button 5 ("3") has column 1 and row 1, so it lands
  // at (-170, 170).
  for (int i = 0; i < 7; ++i) {
    GameObject& b = Place(w, canvas, names[i], {-40.0f - float(i % 4) * 130, 40.0f + float(i / 4) * 130, 110, 110}, {1, 0});
    auto* img = b.AddComponent<Image>();
    img->color = {0.15f, 0.15f, 0.15f, 0.7f};
    b.AddComponent<Button>();
    GameObject& t = Place(w, b, "Text", {0, 0, 110, 110}, {0, 1});
    auto* text = t.AddComponent<Text>();
    text->text = names[i];
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
    // The label covers its whole button, so it must not take the pointer hits meant for the
    // button.
    text->raycastTarget = false;
  }
  GameObject& kills = Place(w, canvas, "Kills", {0, -20, 400, 40}, {0.5f, 1});
  auto* kt = kills.AddComponent<Text>();
  kt->text = "Zombies 12 / 30    Gold 4500";
  kt->fontSize = 28;
  kt->alignment = TextAnchor::MiddleCenter;
  GameObject& timer = Place(w, canvas, "Cooldown", {-20, -20, 64, 64}, {1, 1});
  auto* ti = timer.AddComponent<Image>();
  ti->type = Image::Type::Filled;
  ti->fillMethod = Image::FillMethod::Radial360;
  ti->fillAmount = 0.6f;
  w.CreateObject("FPS").AddComponent<BenchFps>();
}

// state.range(0): 1 builds the level, 0 leaves the window empty (the cost of showing a frame);
// state.range(1): the graphics quality level.
void BM_LevelFrame1280x720(benchmark::State& state) {
  RenderQuality::SetLevel(int(state.range(1)));
  // Simulated time moves by a fixed step, whatever a frame costs to draw, so slow and fast quality
  // levels play the same scene. The 30 warm-up frames are half a second of it.
  VirtualClock clock(1.0 / 60.0);
  auto world = std::make_unique<World>(clock);
  std::string error;
  auto frontend = CreateWindowFrontend(FrontendOptions{}, *world, &error);
  if (!frontend) {
    state.SkipWithError(("no window (run under xvfb-run): " + error).c_str());
    return;
  }
  if (state.range(0)) BuildLevel(*world);
  for (int i = 0; i < 30; ++i) {  // warm up: uploads, glyphs, particles at steady state
    frontend->PumpEvents();
    world->Frame();
    frontend->Present();
  }
  for (auto _ : state) {
    frontend->PumpEvents();
    world->Frame();
    frontend->Present();
  }
  // A rate counter is divided by the elapsed time, which is wall time here because of UseRealTime:
  // 180 frames in 3 s report 60.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // A reference into the world's render system, so the counters have to be copied out before
  // world.reset() below.
  const auto& st = world->GetSystem<RenderSystem>()->stats();
  state.counters["draws"] = st.drawCalls;
  state.counters["particles"] = st.particles;
  state.counters["shadowCasters"] = st.shadowCasters;
  state.counters["quality"] = st.quality;
  // Taken after the timed loop, so it costs the measurement nothing. The path is the same for each
  // run; choose one with --benchmark_filter to keep its picture.
  if (const char* shot = std::getenv("ASH_BENCH_SHOT")) frontend->Screenshot(shot);
  // Left to scope exit, the frontend would go first, being declared later. The explicit order
  // destroys the world and its components while the window still exists.
  world.reset();
  frontend.reset();
}
// Wall time counts what CPU time of the main thread would miss, such as waiting in Present or
// rendering on other threads. The last pair, {0, 5}, is the empty window: take its time off the
// {1, 5} run to see what the level itself costs.
BENCHMARK(BM_LevelFrame1280x720)
    ->ArgNames({"level", "quality"})
    ->Args({1, 5})->Args({1, 4})->Args({1, 3})->Args({1, 2})->Args({1, 1})->Args({1, 0})->Args({0, 5})
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace ash
