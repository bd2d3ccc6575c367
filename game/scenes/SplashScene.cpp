#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/video/video.h"
#include "game/flow/Splash.h"
#include "game/flow/StreamVideo.h"
#include "game/flow/GlitchEffect.h"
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
}  // namespace

void BuildSplashScene(World& w, const GameData& data) {
  AddSceneManagement(w);

  GameObject& cam = AddMainCamera(w);
  auto* camera = cam.GetComponent<Camera>();
  camera->clearFlags = Camera::ClearFlags::SolidColor;
  camera->backgroundColor = Color{0.02f, 0.015f, 0.015f, 1};
  cam.AddComponent<GlitchEffect>();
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
  second.gameObject().SetActive(false);
  typewriter->txt2 = &second;
  typewriter->vid = player;

  Button& skip = ui::MakeButton(w, canvas, "SkipButton", ui::Place::At({1, 0}, {-110, 60}, {160, 56}), "SKIP",
                                Color{0.15f, 0.15f, 0.17f, 0.85f}, 24);
  skip.onClick.Add(typewriter, [typewriter] { typewriter->PlayNextScene(); });

  GameObject& splashObj = w.CreateObject("Splash");
  auto* splash = splashObj.AddComponent<Splash>();
  splash->beginningtextEffect = &story.gameObject();
  splash->rawImageForVid = &videoNode;
}

void BuildLoadingScene(World& w) {
  GameObject& cam = AddMainCamera(w);
  cam.GetComponent<Camera>()->clearFlags = Camera::ClearFlags::SolidColor;
  cam.GetComponent<Camera>()->backgroundColor = Color{0.02f, 0.02f, 0.03f, 1};
  GameObject& canvas = ui::Canvas(w, "Canvas");
  ui::Panel(w, canvas, "Backdrop", ui::Place::Fill(), Color{0.02f, 0.02f, 0.03f, 1});
  ui::Label(w, canvas, "Loading", ui::Place::At({0.5f, 0.5f}, {0, 0}, {600, 80}), "LOADING...", 40);
}
