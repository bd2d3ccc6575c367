/*
 * Builds the opening scene and the plain loading screen. In the opening scene one video player
 * feeds a full-screen image and a music-group sound source, while a typewriter component on the
 * story text holds the second text and the player and also serves the skip button. A 3D ash storm
 * is built at the same time but left inactive, and IntroStorm receives it together with the
 * caption, the player, the camera and the prepared sky settings. The builders only create objects
 * and connect them; playback, timing and scene changes belong to the attached components, so each
 * object must exist before it is handed to one.
 */
#include "engine/audio/audio.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render.h"
#include "engine/video/video.h"
#include "game/flow/Splash.h"
#include "game/flow/StreamVideo.h"
#include "game/flow/GlitchEffect.h"
#include "game/flow/IntroStorm.h"
#include "game/flow/UITextTypeWriter.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuild.h"

using namespace ash;

namespace {
const char* kStory =
    "The ash fell for forty days.\n"
    "When it stopped, the dead got up and walked.\n"
    "The trains still run through Ashgrave station,\n"
    "but nobody rides them home.\n"
    "You are the last guard on the line.";
const char* kSecondText = "HOLD THE LINE";
// Shown over the storm once the clip has played, one after another, again and again.
const std::vector<std::string> kStormLines = {
    "Forty days of ash. Then the dead got up.",   "They ride in on the trains.",
    "Aim for the head. Nothing else stops them.", "Grenades for the crowds. Med kits for the rest of us.",
    "The Butcher walks the market. The King waits at the end of the line.", "HOLD THE LINE"};

// The station in an ash storm, seen from the platform (the camera at the origin looking down
// +z): a ruined skyline against an ember sky under cloud, windows still burning, fires that
// flicker, a train standing at the far platform and ash drifting across. Metres; inactive.
GameObject& BuildAshStorm(World& w) {
  // Everything in the storm, including fires, lights and ash, is parented to this object, so its
  // active flag switches the whole set at once.
  GameObject& root = w.CreateObject("AshStorm");
  root.SetActive(false);
  // Adds one box-like prop under the storm's root. The position is the mesh's centre, so callers
  // add half the height to stand it on the ground. The default black glow means no emission.
  auto solid = [&](const std::string& name, MeshPtr mesh, Vec3 pos, Color c, Color glow = Color::black()) {
    GameObject& o = w.CreateObject(name, &root.transform());
    o.transform().SetLocalPosition(pos);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material().color = c;
    r->material().emissionColor = glow;
    return &o;
  };
  // With the camera at the origin this puts the eye 1.7 m above the ground, and 1.2 m above the
  // top of the half-metre platform.
  const float ground = -1.7f;
  solid("Ground", Mesh::Box(Vec3(200, 0.2f, 200)), Vec3(0, ground - 0.1f, 60), Color{0.10f, 0.09f, 0.08f, 1});
  solid("Platform", Mesh::Box(Vec3(60, 0.5f, 3)), Vec3(0, ground + 0.25f, 6), Color{0.22f, 0.20f, 0.18f, 1});
  for (float x : {-0.75f, 0.75f})
    solid("Rail", Mesh::Box(Vec3(200, 0.12f, 0.1f)), Vec3(0, ground + 0.06f, 11 + x), Color{0.30f, 0.26f, 0.24f, 1});
  // The skyline: blocks of different heights, some windows still lit.
  const Color wall{0.07f, 0.06f, 0.06f, 1}, lit{0.9f, 0.5f, 0.15f, 1};
  for (int i = 0; i < 14; ++i) {
    // Remainders stand in for random numbers, so the skyline is the same on every run. Block 1,
    // for example, gets x = -70 + 10.5 + 2 = -57.5, height 10 + 15 = 25 and depth 55 + 12 = 67.
    const float x = -70.0f + float(i) * 10.5f + float((i * 37) % 5);
    const float h = 10.0f + float((i * 53) % 19);
    const float z = 55.0f + float((i * 29) % 17);
    solid("Ruin" + std::to_string(i), Mesh::Box(Vec3(8.5f, h, 8)), Vec3(x, ground + h * 0.5f, z), wall);
    // Up to three windows per block. One stays dark where i + k is a multiple of four: block 0
    // lacks its first window, while block 1 has all three. A block's front face is at z - 4 and
    // the panes are 0.1 thick around z - 4.05, so they sit just in front of the wall instead of
    // inside it.
    for (int k = 0; k < 3; ++k)
      if ((i * 7 + k * 3) % 4 != 0)
        solid("Window", Mesh::Box(Vec3(0.9f, 1.2f, 0.1f)),
              Vec3(x - 2.5f + float(k) * 2.4f, ground + 3.0f + float((i + k * 5) % 6) * 1.6f, z - 4.05f), lit,
              Color{0.9f, 0.45f, 0.12f, 1});
  }
  // A train standing at the far platform, its windows lit.
  solid("Carriage", Mesh::Box(Vec3(24, 3.2f, 3)), Vec3(-6, ground + 1.9f, 24), Color{0.18f, 0.07f, 0.05f, 1});
  // Window centres run from -16.5 to 4.5 along a carriage that spans -18 to 6. Its near side is at
  // 22.5, and the panes reach from there to 22.4.
  for (int k = 0; k < 8; ++k)
    solid("CarriageWindow", Mesh::Box(Vec3(1.6f, 1.0f, 0.1f)), Vec3(-16.5f + float(k) * 3.0f, ground + 2.4f, 22.45f),
          Color{0.95f, 0.8f, 0.5f, 1}, Color{0.8f, 0.65f, 0.35f, 1});
  // Fires in the ruins.
  for (const Vec3& at : {Vec3(-18, ground + 0.8f, 40), Vec3(22, ground + 0.8f, 46)}) {
    GameObject& fire = w.CreateObject("Fire", &root.transform());
    fire.transform().SetLocalPosition(at);
    fire.transform().SetLocalEulerAngles(Vec3(-90, 0, 0));  // flames rise
    auto* flames = fire.AddComponent<ParticleSystem>();
    // The preset goes first; the sizes, speeds and rate after it replace its values and would be
    // lost if the order were swapped.
    ParticleSystem::MakeFlames(*flames);
    flames->main.startSize = {1.0f, 1.8f};  // a burning ruin, not a muzzle
    flames->main.startSpeed = {1.0f, 2.0f};
    flames->emission.rateOverTime = 40;
    auto* light = fire.AddComponent<Light>();
    light->type = Light::Type::Point;
    light->color = Color{1.0f, 0.55f, 0.25f, 1};
    light->intensity = 2.5f;
    light->range = 18;
    light->flicker = 0.6f;
  }
  // Ash: grey flakes drifting down and across, a far sheet over the town and a near one past
  // the platform.
  auto ashSheet = [&](const std::string& name, Vec3 at, float radius, float speed, float size, int count) {
    GameObject& ash = w.CreateObject(name, &root.transform());
    ash.transform().SetLocalPosition(at);
    ash.transform().SetLocalEulerAngles(Vec3(70, 60, 0));  // down and to the right
    auto* ps = ash.AddComponent<ParticleSystem>();
    ps->main.startLifetime = {9, 14};
    ps->main.startSpeed = {speed, speed * 2};
    ps->main.startSize = {size, size * 2.5f};
    ps->main.startColor = Color{0.82f, 0.78f, 0.74f, 1};
    ps->main.gravityModifier = 0.01f;
    ps->main.maxParticles = count;
    ps->endColor = Color{0.55f, 0.53f, 0.50f, 0};
    // Lifetimes run from 9 to 14 seconds, so a rate of count / 11 keeps the sheet close to its
    // particle limit. For 2400 flakes that is about 218 a second, which over 11.5 seconds would
    // make about 2500, slightly more than the cap.
    ps->emission.rateOverTime = float(count) / 11.0f;
    ps->shape = {ParticleSystem::ShapeModule::Kind::Cone, 60, radius};
    // Half the limit is emitted at once, 1200 flakes for the far sheet and 350 for the near one.
    // It has to follow the settings above so that these flakes use them.
    ps->Emit(count / 2);  // the air already full
  };
  // The far flakes are 0.16 to 0.4 across and the near ones 0.035 to 0.0875, since the near sheet
  // starts only about 6 m ahead of the camera.
  ashSheet("Ash", Vec3(-30, 16, 26), 32, 1.6f, 0.16f, 2400);
  ashSheet("NearAsh", Vec3(-10, 5, 6), 8, 1.2f, 0.035f, 700);
  return root;
}
}  // namespace

void BuildSplashScene(World& w, const GameData& data) {
  AddSceneManagement(w);

  GameObject& cam = AddMainCamera(w);
  auto* camera = cam.GetComponent<Camera>();
  camera->clearFlags = Camera::ClearFlags::SolidColor;
  camera->backgroundColor = Color{0.02f, 0.015f, 0.015f, 1};
  cam.AddComponent<GlitchEffect>();
  // The clip's sound goes through this source, so it follows the Music group instead of having a
  // volume of its own.
  auto* videoSound = cam.AddComponent<AudioSource>();
  videoSound->outputGroup = "Music";
  auto* player = cam.AddComponent<VideoPlayer>();
  player->url = data.introVideoPath;
  player->audioOutput = videoSound;

  GameObject& canvas = ui::Canvas(w, "Canvas");
  ui::Panel(w, canvas, "Backdrop", ui::Place::Fill(), Color{0.03f, 0.02f, 0.02f, 1});
  GameObject& videoNode = ui::Node(w, canvas, "IntroVideo", ui::Place::Fill());
  auto* raw = videoNode.AddComponent<RawImage>();
  raw->color = Color::white();
  // The image shows the player's own texture, so no frame copying is set up here. Turning off its
  // raycast target keeps the full-screen picture from taking presses.
  raw->texture = player->texture();
  raw->raycastTarget = false;
  auto* stream = videoNode.AddComponent<StreamVideo>();
  stream->rawImage = raw;
  stream->videoPlayer = player;

  Text& story = ui::Label(w, canvas, "StoryText", ui::Place::At({0.5f, 0.5f}, {0, 20}, {1000, 400}), kStory, 34,
                          TextAnchor::MiddleCenter, Color{0.93f, 0.88f, 0.80f, 1});
  auto* typewriter = story.gameObject().AddComponent<UITextTypeWriter>();
  Text& second = ui::Label(w, canvas, "SecondText", ui::Place::At({0.5f, 0.5f}, {0, 0}, {1000, 160}), kSecondText,
                           72, TextAnchor::MiddleCenter, Color{0.85f, 0.12f, 0.10f, 1});
  second.bold = true;
  // Hidden from the start and handed to the typewriter, which sits on the story text and so does
  // not depend on this object being active.
  second.gameObject().SetActive(false);
  typewriter->txt2 = &second;
  typewriter->vid = player;

  Button& skip = ui::MakeButton(w, canvas, "SkipButton", ui::Place::At({1, 0}, {-110, 60}, {160, 56}), "SKIP",
                                Color{0.15f, 0.15f, 0.17f, 0.85f}, 24);
  // The handler holds a plain pointer, so the typewriter must exist for as long as the button can
  // be pressed.
  skip.onClick.Add(typewriter, [typewriter] { typewriter->PlayNextScene(); });

  // Once the clip has played: the storm, with the story's lines over it (window only).
  RenderSettings rs = RenderScene::Of(w).settings;
  // rs is a copy of the world's settings. Changing it leaves the current look alone; the values
  // matter only once IntroStorm has them.
  rs.skyTopColor = Color{0.05f, 0.04f, 0.05f, 1};
  rs.skyHorizonColor = Color{0.50f, 0.22f, 0.10f, 1};
  rs.cloudCover = 0.8f;
  rs.cloudColor = Color{0.16f, 0.12f, 0.11f, 1};
  rs.cloudWind = Vec2(0.03f, 0.01f);
  rs.fog = true;
  rs.fogColor = Color{0.24f, 0.13f, 0.08f, 1};
  rs.fogDensity = 0.012f;
  rs.ambientLight = Color{0.16f, 0.12f, 0.12f, 1};
  // Unlike the props, the sun is added to the world itself and not under the storm's root, so the
  // root's active flag does not govern it.
  AddSun(w, Color{0.9f, 0.45f, 0.25f, 1}, 0.35f);
  GameObject& storm = BuildAshStorm(w);
  Text& stormLine = ui::Label(w, canvas, "StormCaption", ui::Place::At({0.5f, 1}, {0, -80}, {1160, 70}), "", 30,
                              TextAnchor::MiddleCenter, Color{0.92f, 0.86f, 0.76f, 1});
  stormLine.gameObject().SetActive(false);
  auto* after = cam.AddComponent<IntroStorm>();
  after->storm = storm.self();
  // Both nodes fill the screen, and the backdrop is opaque, so the 3D storm could not be seen
  // behind them. The lookup result is used without a check, so the name must match the panel
  // created above.
  after->hideWhenShown = {videoNode.self(), canvas.transform().Find("Backdrop")->gameObject().self()};
  after->caption = stormLine.self<Text>();
  after->lines = kStormLines;
  after->video = player;
  after->camera = camera;
  // Assigned after the last change to rs, which is a local and ends with this function.
  after->sky = rs;

  // Splash receives the story's object and the video node as whole objects, not their text or
  // image components.
  GameObject& splashObj = w.CreateObject("Splash");
  auto* splash = splashObj.AddComponent<Splash>();
  splash->beginningtextEffect = &story.gameObject();
  splash->rawImageForVid = &videoNode;
}

// A still screen: nothing here starts or follows a load, and unlike the splash scene it adds no
// scene management. The backdrop repeats the camera's clear colour.
void BuildLoadingScene(World& w) {
  GameObject& cam = AddMainCamera(w);
  cam.GetComponent<Camera>()->clearFlags = Camera::ClearFlags::SolidColor;
  cam.GetComponent<Camera>()->backgroundColor = Color{0.02f, 0.02f, 0.03f, 1};
  GameObject& canvas = ui::Canvas(w, "Canvas");
  ui::Panel(w, canvas, "Backdrop", ui::Place::Fill(), Color{0.02f, 0.02f, 0.03f, 1});
  ui::Label(w, canvas, "Loading", ui::Place::At({0.5f, 0.5f}, {0, 0}, {600, 80}), "LOADING...", 40);
}
