// The real window: a small scene (meshes, a canvas with an image and a text, a Gui window) drawn
// through SDL + OpenGL, and the screenshot checked for content. Skips when no window can be opened
// (no DISPLAY); CTest also runs it under xvfb-run when that is installed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/platform/frontend.h"
#include "engine/platform/input.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/interface.h"

namespace ash {
namespace {

// Keeps each pause report in arrival order, so a test can check the sequence of losing and
// regaining focus and not just the final state.
class PauseProbe : public Component {
 public:
  std::vector<bool> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p); }
};

class FpsWindow : public Component {
 public:
  void OnGUI() override {
    // Gui::color is shared by all Gui drawing, so it is set just before the window and put back to
    // white after it; otherwise the green would carry over to whatever draws next.
    Gui::color = Color::green();
    Gui::Window(0, Rect{10, 10, 120, 50}, [](int) {
      GuiStyle style;
      style.fontSize = 18;
      style.alignment = TextAnchor::MiddleCenter;
      Gui::Label(Rect{0, 0, 120, 50}, "60.0 FPS", style);
    }, "");
    Gui::color = Color::white();
  }
};

struct WindowFixture : ::testing::Test {
  WallClock clock;
  std::unique_ptr<World> world = std::make_unique<World>(clock);
  // Declared after the world, so the implicit destructors would take the frontend first; TearDown
  // resets both by hand to get the opposite order.
  std::unique_ptr<Frontend> frontend;
  // The process id keeps test processes running at the same time out of each other's folder, which
  // TearDown deletes.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ash_window_test_" + std::to_string(getpid()));

  void SetUp() override {
    // A skip in SetUp keeps the test body from running, but TearDown still runs, so it has to cope
    // with a null frontend.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string error;
    frontend = CreateWindowFrontend(FrontendOptions{}, *world, &error);
    if (!frontend) GTEST_SKIP() << "no window: " << error;
  }
  void TearDown() override {
    world.reset();  // as the app does: the world (and its renderer) goes before the window
    frontend.reset();
    std::filesystem::remove_all(dir);
  }
  // Events are pumped before the world's frame, so whatever a test pushed to SDL beforehand is
  // seen by the first frame here. A failed ASSERT leaves only this helper, not the calling test.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(frontend->PumpEvents());
      world->Frame();
      frontend->Present();
    }
  }
  MeshRenderer& Mesh(const std::string& name, MeshPtr mesh, Color color, Vec3 pos) {
    GameObject& o = world->CreateObject(name);
    o.transform().SetLocalPosition(pos);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    // Each object gets a material of its own, so setting the colour cannot repaint the others.
    r->sharedMaterial = std::make_shared<Material>();
    r->sharedMaterial->color = color;
    return *r;
  }
  void BuildScene() {
    GameObject& cam = world->CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetLocalPosition({0, 1.6f, -6});
    cam.AddComponent<Camera>();
    GameObject& sun = world->CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();
    RenderScene::Of(*world).settings.fog = true;
    Mesh("Ground", Mesh::Plane(40, 40), {0.3f, 0.45f, 0.25f, 1}, {0, 0, 0});
    Mesh("Crate", Mesh::Box(), {0.8f, 0.15f, 0.1f, 1}, {-1.2f, 0.5f, 0});
    Mesh("Ball", Mesh::Sphere(0.6f), {0.9f, 0.8f, 0.2f, 1}, {1.2f, 0.6f, 0});
    GameObject& fire = world->CreateObject("Fire");
    fire.transform().SetLocalPosition({0, 0.2f, 1});
    fire.transform().SetEulerAngles({-90, 0, 0});
    ParticleSystem::MakeFlames(*fire.AddComponent<ParticleSystem>());

    GameObject& canvas = world->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // Takes a rectangle measured from the parent's top-left corner with y down. Anchors and pivot
    // at (0, 1) pin that corner, and y is negated because the interface is y-up: the panel's 800,
    // 40 becomes the anchored position (800, -40).
    auto place = [&](GameObject& o, Rect r) {
      auto* rt = o.AddComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
      rt->anchoredPosition = {r.x, -r.y};
      rt->sizeDelta = {r.width, r.height};
    };
    GameObject& panel = world->CreateObject("Panel", &canvas.transform());
    place(panel, {800, 40, 440, 120});
    panel.AddComponent<Image>()->color = {0.1f, 0.2f, 0.8f, 1};
    GameObject& label = world->CreateObject("Label", &panel.transform());
    place(label, {0, 0, 440, 120});
    auto* text = label.AddComponent<Text>();
    text->text = "ASHGRAVE 1280";
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleCenter;
    world->CreateObject("FPS").AddComponent<FpsWindow>();
  }
};

TEST_F(WindowFixture, DrawsSceneAndInterfaceIntoTheScreenshot) {
  BuildScene();
  Frames(10);
  const std::string path = (dir / "shots" / "frame.png").string();  // the folder is made
  ASSERT_TRUE(frontend->Screenshot(path));

  int w = 0, h = 0, n = 0;
  // The last argument forces three channels whatever the file holds, so the pixel arithmetic below
  // can rely on 3 bytes each; n only reports what the file had.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, int(Canvas::screenSize.x));
  EXPECT_EQ(h, int(Canvas::screenSize.y));
  auto at = [&](int x, int y) { return px + (size_t(y) * w + x) * 3; };
  std::set<uint32_t> colours;
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3) {
      const unsigned char* p = at(x, y);
      // Packs the three bytes into one key, 0xRRGGBB, so the set counts distinct colours.
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  EXPECT_GT(colours.size(), 200u) << "a lit, fogged scene with text has many colours";
  // Text pixels: near white inside the blue panel; the panel itself is blue.
  const float s = Canvas::screenSize.x / 1280.0f;
  // The panel colour is about 26, 51, 204 in bytes, well within the blue test. At s = 1 the area
  // holds 440 * 120 = 52800 pixels, so asking for 20000 leaves ample room for the letters and
  // their soft edges.
  int white = 0, blue = 0;
  for (int y = int(40 * s); y < int(160 * s); ++y)
    for (int x = int(800 * s); x < int(1240 * s); ++x) {
      const unsigned char* p = at(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
      if (p[2] > 150 && p[0] < 60) ++blue;
    }
  EXPECT_GT(white, 500);
  EXPECT_GT(blue, 20000);
  // The crate left of centre is red; the ground below is green.
  int red = 0, green = 0;
  // Only the lower half is searched, which leaves out the blue panel and the green FPS text at the
  // top. Every second pixel is read both ways, so one hit stands for about four. The tests compare
  // channels with each other because light and fog change the brightness.
  for (int y = h / 2; y < h; y += 2)
    for (int x = 0; x < w; x += 2) {
      const unsigned char* p = at(x, y);
      if (p[0] > 2 * p[1] && p[0] > 2 * p[2] && p[0] > 60) ++red;
      if (p[1] > p[0] && p[1] > p[2]) ++green;
    }
  EXPECT_GT(red, 500);
  EXPECT_GT(green, 5000);
  stbi_image_free(px);
  EXPECT_GT(world->GetSystem<RenderSystem>()->stats().particles, 0);
}

TEST_F(WindowFixture, FocusLossPausesTheApplicationAndReleasesHeldInput) {
  auto* probe = world->CreateObject("probe").AddComponent<PauseProbe>();
  // No key-up is ever injected, so only the loss of focus can release R.
  Input::InjectKey("R", true);
  Frames(2);
  ASSERT_TRUE(Input::GetButton("Reload"));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = 0;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // SDL copies the event into its queue, so the same variable can be altered and pushed again
  // below.
  SDL_PushEvent(&e);
  Frames(1);
  EXPECT_FALSE(Input::GetButton("Reload"));  // no key stays stuck while the window is away
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  Frames(1);
  // Xvfb may report real focus changes of its own; ours come in this order.
  ASSERT_GE(probe->seen.size(), 2u);
  EXPECT_TRUE(probe->seen[probe->seen.size() - 2]);
  EXPECT_FALSE(probe->seen.back());
}

// The window's own translation of touch and game-controller events: what the look, the trigger
// and the buttons of a level read. (Mouse and keys are covered by the other window tests.)
TEST_F(WindowFixture, SdlFingersAndControllerReachTouchesAxesAndActions) {
  Frames(1);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  // SDL gives finger positions as fractions of the window. At 1280 x 720 this one is expected at
  // (960, 540), as y flips from 0.25 to 0.75.
  e.tfinger.fingerId = 42;
  e.tfinger.x = 0.75f;
  e.tfinger.y = 0.25f;  // SDL: from the top
  SDL_PushEvent(&e);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  EXPECT_NEAR(t.position.x, 0.75f * Canvas::screenSize.x, 1.0f);
  EXPECT_NEAR(t.position.y, 0.75f * Canvas::screenSize.y, 1.0f) << "the game's screen points are y-up";
  e.type = SDL_FINGERMOTION;
  // The finger id stays 42, so the motion must move the existing touch and not add a second one.
  e.tfinger.x = 0.80f;
  SDL_PushEvent(&e);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_GT(Input::GetTouch(0).position.x, t.position.x);
  e.type = SDL_FINGERUP;
  SDL_PushEvent(&e);
  // Two frames, because a lifted touch is still listed as Ended in the first and gone only in the
  // next.
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 0);

  auto axis = [](Uint8 a, Sint16 v) {
    SDL_Event m{};
    m.type = SDL_CONTROLLERAXISMOTION;
    m.caxis.axis = a;
    m.caxis.value = v;
    SDL_PushEvent(&m);
  };
  auto button = [](Uint8 b, bool down) {
    SDL_Event m{};
    m.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    m.cbutton.button = b;
    SDL_PushEvent(&m);
  };
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  button(SDL_CONTROLLER_BUTTON_X, true);
  Frames(1);
  EXPECT_GT(Input::GetAxis("Mouse X"), 0.0f) << "the right stick turns the view";
  EXPECT_TRUE(Input::GetButton("Fire")) << "the right trigger";
  EXPECT_TRUE(Input::GetButton("Reload")) << "X";
  // A stick or trigger keeps its last reported value until a new event arrives, so letting go has
  // to be sent as an explicit 0.
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  button(SDL_CONTROLLER_BUTTON_X, false);
  Frames(1);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_FALSE(Input::GetButton("Fire"));
  EXPECT_FALSE(Input::GetButton("Reload"));
}

TEST_F(WindowFixture, SdlTextInputTypesIntoTheFocusedField) {
  GameObject& canvas = world->CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& o = world->CreateObject("Field", &canvas.transform());
  o.AddComponent<RectTransform>()->sizeDelta = {400, 100};
  o.AddComponent<Image>();
  auto* field = o.AddComponent<InputField>();
  field->lineType = InputField::LineType::MultiLineNewline;
  auto text = [](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  };
  // A repeat is a further key-down of a key still held, so no key-up follows it; an ordinary
  // stroke pushes both.
  auto key = [](SDL_Scancode sc, bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
    if (!repeat) {
      e.type = SDL_KEYUP;
      SDL_PushEvent(&e);
    }
  };
  text("ignored");  // no field has the keyboard
  Frames(1);
  // The frame after activation lets the frontend switch SDL's text input on to match the focused
  // field; the end of the test checks the way back.
  field->ActivateInputField();
  Frames(1);
  EXPECT_TRUE(SDL_IsTextInputActive());
  // All of this is handled in one frame, in queue order: the first backspace removes the
  // exclamation mark, Return adds the newline, and the repeated backspace removes the question
  // mark.
  text("Caf\xC3\xA9!");
  key(SDL_SCANCODE_BACKSPACE, false);
  key(SDL_SCANCODE_RETURN, false);
  text("ok?");
  key(SDL_SCANCODE_BACKSPACE, true);  // a held backspace repeats
  Frames(1);
  EXPECT_EQ(field->text(), "Caf\xC3\xA9\nok");
  field->DeactivateInputField();
  Frames(1);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowFixture, ScreenCaptureReadsTheLastFrameAndTheWorldCanOutliveTheWindow) {
  BuildScene();
  Frames(3);
  TexturePtr shot = ScreenCapture::CaptureScreenshotAsTexture(*world);
  ASSERT_EQ(shot->width, int(Canvas::screenSize.x));
  const std::vector<uint8_t> png = EncodeToPNG(*shot, 3);
  EXPECT_GT(png.size(), 1000u);
  frontend.reset();  // the window goes first: the renderer must not touch GL any more
  // Called directly because Frames needs the frontend, which is gone by now.
  world->Frame();
  world->Frame();
}

}  // namespace
}  // namespace ash
