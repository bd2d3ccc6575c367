#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "game/content/Clips.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "game/flow/SceneManagement.h"
#include "game/levelplay/InstantiateEnv.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiBuild.h"
#include "game/state/GameManager.h"
#include "game/state/Level.h"
#include "game/state/Level_map_controller.h"
#include "game/state/MissionController.h"
#include "game/state/MissionMApController.h"
#include "game/state/Utility.h"

using namespace ash;
using MC = MissionController;

namespace {

const Color kPanel{0.07f, 0.07f, 0.09f, 0.88f};
const Color kMissionButton{0.45f, 0.10f, 0.08f, 1};
const Color kAccent{0.95f, 0.72f, 0.20f, 1};

const char* kZombieNames[] = {"WALKER", "LADY", "SKELETON", "BRUTE BOSS", "BUTCHER BOSS",
                              "WIDOW", "DOCTOR", "HOUND", "TITAN BOSS", "KING BOSS"};
const Color kZombieColors[] = {
    {0.35f, 0.50f, 0.30f, 1}, {0.55f, 0.35f, 0.45f, 1}, {0.80f, 0.78f, 0.70f, 1}, {0.50f, 0.15f, 0.12f, 1},
    {0.45f, 0.25f, 0.10f, 1}, {0.40f, 0.30f, 0.50f, 1}, {0.70f, 0.75f, 0.80f, 1}, {0.35f, 0.25f, 0.20f, 1},
    {0.30f, 0.10f, 0.30f, 1}, {0.60f, 0.50f, 0.10f, 1}};

void BuildMissionMap(World& w, GameObject& canvas) {
  Image& map = ui::Panel(w, canvas, "MissionMap", ui::Place::Fill(), Color{0, 0, 0, 0});
  ui::Label(w, map.gameObject(), "Title", ui::Place::At({0.5f, 1}, {0, -60}, {800, 70}), "MISSION MAP", 48,
            TextAnchor::MiddleCenter, kAccent);
  for (int m = 1; m <= 5; ++m) {
    const float x = -480.0f + float(m - 1) * 240.0f;
    Button& b = ui::MakeButton(w, map.gameObject(), std::to_string(m), ui::Place::At({0.5f, 0.5f}, {x, 40}, {200, 200}),
                               "", kMissionButton);
    ui::Label(w, b.gameObject(), "Name", ui::Place::At({0.5f, 1}, {0, -40}, {190, 50}), "MISSION " + std::to_string(m),
              26);
    Text& count = ui::Label(w, b.gameObject(), "LevelText", ui::Place::At({0.5f, 0}, {0, 40}, {190, 50}), "", 30,
                            TextAnchor::MiddleCenter, kAccent);
    auto* level = b.gameObject().AddComponent<Level>();
    level->MissionNo = m;
    level->levelText = count.self<Text>();
    b.onClick.Add(level, [level] { level->ClickButton(); });
  }
  Button& quick = ui::MakeButton(w, map.gameObject(), "QuickPlay", ui::Place::At({0.5f, 0}, {0, 110}, {320, 80}),
                                 "QUICK PLAY", Color{0.12f, 0.40f, 0.15f, 1}, 32);
  auto* qp = quick.gameObject().AddComponent<Level_map_controller>();
  quick.onClick.Add(qp, [qp] { qp->QuickPLayButtonClick(); });
}

void BuildObjectivePage(World& w, GameObject& canvas) {
  Image& page = ui::Panel(w, canvas, "MissionObjective", ui::Place::At({0.5f, 0.5f}, {0, 0}, {1100, 600}), kPanel);
  GameObject& p = page.gameObject();
  auto* ctl = p.AddComponent<MissionMApController>();
  ctl->missionNo = ui::Label(w, p, "MissionNo", ui::Place::At({0, 1}, {170, -40}, {300, 50}), "", 30).self<Text>();
  ctl->levelNo = ui::Label(w, p, "LevelNo", ui::Place::At({0, 1}, {470, -40}, {300, 50}), "", 30).self<Text>();

  // Zombie groups: icon + count, one per kind, in a strip.
  GameObject& groups = ui::Node(w, p, "ZombieGroups", ui::Place::At({0.5f, 1}, {0, -150}, {1050, 110}));
  for (int k = 0; k < 10; ++k) {
    GameObject& g = ui::Node(w, groups, "Group" + std::to_string(k), ui::Place::At({0, 0.5f}, {55.0f + k * 105.0f, 0}, {95, 100}));
    ui::Panel(w, g, "Icon", ui::Place::At({0.5f, 1}, {0, -35}, {70, 70}), kZombieColors[k]);
    ui::Label(w, g, "Count", ui::Place::At({0.5f, 0}, {0, 15}, {90, 30}), "0", 24);
    ctl->objectiveGroup.push_back(g.self());
  }
  // Suggested zombie portraits.
  for (int k = 0; k < 10; ++k) {
    Image& portrait = ui::Panel(w, p, std::string("Zombie_") + kZombieNames[k],
                                ui::Place::At({0, 0}, {200, 190}, {260, 220}), kZombieColors[k]);
    ui::Label(w, portrait.gameObject(), "Name", ui::Place::At({0.5f, 0}, {0, 20}, {250, 40}), kZombieNames[k], 26);
    ctl->zombieCHaracterlist.push_back(portrait.gameObject().self());
  }
  // Suggested weapon pictures.
  for (int wpn = 0; wpn < 5; ++wpn) {
    Image& pic = ui::Panel(w, p, "Weapon_" + Utility::NAMEGUN[size_t(wpn)],
                           ui::Place::At({1, 0}, {-250, 230}, {300, 140}), Color{0.25f, 0.25f, 0.28f, 1});
    ctl->recomendedweapon.push_back(pic.gameObject().self());
  }
  ctl->gunNAmeText = ui::Label(w, p, "GunName", ui::Place::At({1, 0}, {-250, 135}, {300, 40}), "", 28, TextAnchor::MiddleCenter, kAccent).self<Text>();
  ctl->statWeapon = ui::Label(w, p, "WeaponStatus", ui::Place::At({1, 0}, {-250, 95}, {300, 36}), "", 24).self<Text>();
  Button& weaponButton = ui::MakeButton(w, p, "WeaponButton", ui::Place::At({1, 0}, {-250, 45}, {220, 50}), "WEAPON",
                                        Color{0.20f, 0.20f, 0.45f, 1}, 24);
  weaponButton.onClick.Add(ctl, [ctl] { ctl->Buy(); });
  ui::Label(w, p, "GoldCaption", ui::Place::At({0.5f, 0}, {-60, 140}, {120, 36}), "GOLD", 24, TextAnchor::MiddleRight);
  ctl->goldText = ui::Label(w, p, "Gold", ui::Place::At({0.5f, 0}, {60, 140}, {120, 36}), "", 28, TextAnchor::MiddleLeft, kAccent).self<Text>();
  ui::Label(w, p, "CashCaption", ui::Place::At({0.5f, 0}, {-60, 95}, {120, 36}), "CASH", 24, TextAnchor::MiddleRight);
  ctl->cashText = ui::Label(w, p, "Cash", ui::Place::At({0.5f, 0}, {60, 95}, {120, 36}), "", 28, TextAnchor::MiddleLeft, kAccent).self<Text>();
  // The main menu opens this page; until it does the page waits hidden.
  p.SetActive(false);
}

}  // namespace

void BuildMenuScene(World& w, const GameData& data) {
  AddCampaignManagers(w, data);
  GameObject& music = w.CreateObject("Music");
  auto* bg = music.AddComponent<AudioSource>();
  bg->clip = content::Clip("music_menu");
  bg->loop = true;
  bg->outputGroup = "Music";
  bg->volume = 0.5f;
  bg->playOnAwake = true;

  GameObject& cam = AddMainCamera(w);
  cam.transform().SetPosition(Vec3(0, 2.2f, -6));
  cam.transform().SetEulerAngles(Vec3(4, 0, 0));
  AddSun(w, Color{1.0f, 0.78f, 0.62f, 1}, 0.9f);
  auto& rs = RenderScene::Of(w).settings;
  rs.fog = true;
  rs.fogColor = Color{0.32f, 0.27f, 0.26f, 1};
  rs.fogDensity = 0.035f;
  rs.skyTopColor = Color{0.18f, 0.14f, 0.16f, 1};
  rs.skyHorizonColor = Color{0.55f, 0.36f, 0.26f, 1};
  rs.ambientLight = Color{0.30f, 0.26f, 0.26f, 1};
  w.CreateObject("Environment").AddComponent<InstantiateEnv>();

  GameObject& canvas = ui::Canvas(w, "MenuCanvas");
  BuildMissionMap(w, canvas);
  BuildObjectivePage(w, canvas);
}

Template EnvironmentTemplate() {
  return Template{"Environment_MAinBg", [](GameObject& root) {
                    // The menu's backdrop: a burnt-out street under ash.
                    World& w = root.world();
                    auto solid = [&](const std::string& name, MeshPtr mesh, Vec3 pos, Vec3 euler, Color c) {
                      GameObject& o = w.CreateObject(name, &root.transform());
                      o.transform().localPosition = pos;
                      o.transform().SetLocalEulerAngles(euler);
                      auto* r = o.AddComponent<MeshRenderer>();
                      r->mesh = std::move(mesh);
                      r->material().color = c;
                      return &o;
                    };
                    solid("Ground", Mesh::Plane(120, 120, 4), Vec3(0, 0, 20), Vec3(0), Color{0.22f, 0.20f, 0.19f, 1});
                    solid("Road", Mesh::Box(Vec3(8, 0.05f, 120)), Vec3(0, 0.02f, 20), Vec3(0), Color{0.12f, 0.12f, 0.13f, 1});
                    const Color walls[] = {{0.35f, 0.30f, 0.28f, 1}, {0.28f, 0.25f, 0.25f, 1}, {0.40f, 0.33f, 0.27f, 1}};
                    for (int i = 0; i < 8; ++i) {
                      const float side = (i % 2 == 0) ? -1.0f : 1.0f;
                      const float h = 4.0f + float((i * 37) % 7);
                      solid("Ruin" + std::to_string(i), Mesh::Box(Vec3(6, h, 7)),
                            Vec3(side * (8.5f + float(i % 3)), h * 0.5f, 6.0f + float(i) * 6.5f),
                            Vec3(0, float((i * 13) % 9) - 4.0f, float((i * 7) % 5) - 2.0f), walls[i % 3]);
                    }
                    // A wrecked train car across the far end of the street, and barrels.
                    solid("TrainCar", Mesh::Box(Vec3(14, 3.5f, 3.2f)), Vec3(1, 1.75f, 44), Vec3(0, 12, 0),
                          Color{0.45f, 0.12f, 0.09f, 1});
                    for (int i = 0; i < 5; ++i)
                      solid("Barrel" + std::to_string(i), Mesh::Cylinder(0.45f, 1.1f), Vec3(-2.5f + float(i) * 1.3f, 0.55f, 9.0f + float(i % 2) * 1.5f),
                            Vec3(0), Color{0.30f + 0.05f * float(i), 0.22f, 0.10f, 1});
                    GameObject* fire = solid("Fire", Mesh::Sphere(0.6f), Vec3(3.0f, 0.6f, 12), Vec3(0), Color{1.0f, 0.45f, 0.1f, 1});
                    fire->GetComponent<MeshRenderer>()->material().emissionColor = Color{1.0f, 0.5f, 0.15f, 1};
                  }};
}
