/*
 * Draws the level HUD's pictures in code: weapon, grenade and medkit faces, the slot frame, zombie
 * heads, the hit marker and the damage arcs. The public functions keep their textures in
 * function-local statics, so a picture is built on the first request and the same one is handed
 * out afterwards. Building goes through Lazy, which fixes a texture's name and size and stores a
 * callback; the pixels are filled when that callback runs. The callback wraps the texture in a
 * Painter, whose shapes blend over what is already there, so the order of the drawing calls
 * decides what lies on top.
 */
#include "game/levelplay/HudIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/ui.h"
#include "game/state/MissionController.h"

using ash::Color;
using ash::TexturePtr;
using MC = MissionController;

namespace hud_icons {
namespace {

// Paints shapes with 4x4 samples per pixel, blended over what is there (straight alpha).
class Painter {
 public:
  // Holds a plain pointer to the texture and does not own it, so a Painter must not outlive the
  // paint call that made it.
  explicit Painter(ash::Texture2D& tex) : tex_(&tex) {}

  // Covers the pixels where `inside(x, y)` holds (x, y in pixels, top-left origin, continuous).
  void Shape(const std::function<bool(float, float)>& inside, Color c, int x0 = 0, int y0 = 0, int x1 = -1,
             int y1 = -1) {
    // A negative right or bottom limit means the whole texture. The limits only narrow the scan,
    // while `inside` decides what is painted, so limits that are too wide cost time but do not
    // change the picture; limits that are too tight would cut the shape off.
    if (x1 < 0) x1 = tex_->width;
    if (y1 < 0) y1 = tex_->height;
    // Clipping to the texture lets shapes run over the border; Blend itself does no bounds check.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, tex_->width), y1 = std::min(y1, tex_->height);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        // Counts the hits among 16 sample points, at 0.125, 0.375, 0.625 and 0.875 of the pixel on
        // each axis. A box ending at y = 40.5 catches two of the four sample rows of pixel row 40,
        // so n is 8 and the colour is blended at half strength.
        int n = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) n += inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4);
        if (n) Blend(x, y, c, float(n) / 16);
      }
  }
  // Shape and Put ignore this offset and take texture coordinates as given. Each paint call makes
  // a new Painter, so the offset starts at 0 for every picture.
  float dy = 0;  // added to the y of every shape below (pixels)

  // The right and bottom edges are exclusive, so two boxes sharing an edge do not both cover the
  // samples on it.
  void Box(float x0, float y0, float x1, float y1, Color c) {
    y0 += dy, y1 += dy;
    Shape([=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c, int(x0), int(y0),
          int(std::ceil(x1)), int(std::ceil(y1)));
  }
  void RoundBox(float x0, float y0, float x1, float y1, float r, Color c) {
    y0 += dy, y1 += dy;
    Shape(
        [=](float x, float y) {
          // (cx, cy) is the nearest point of the rectangle shrunk by r on every side. Away from
          // the corners the distance to it is at most r anyway, so the test only trims the
          // corners. r must not exceed half the shorter side, or std::clamp would get a lower
          // bound above its upper one.
          const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
          return x >= x0 && x < x1 && y >= y0 && y < y1 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        },
        c, int(x0), int(y0), int(std::ceil(x1)), int(std::ceil(y1)));
  }
  void Ellipse(float cx, float cy, float rx, float ry, Color c) {
    cy += dy;
    // Both radii must be above zero, as their squares are divisors.
    Shape([=](float x, float y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; }, c,
          int(cx - rx), int(cy - ry), int(std::ceil(cx + rx)) + 1, int(std::ceil(cy + ry)) + 1);
  }
  // A stroke of `width` pixels from (ax, ay) to (bx, by), round ends.
  void Line(float ax, float ay, float bx, float by, float width, Color c) {
    ay += dy, by += dy;
    // The floor on len2 prevents a division by zero when both ends coincide; the stroke then
    // becomes a disc of diameter `width`.
    const float ex = bx - ax, ey = by - ay, len2 = std::max(ex * ex + ey * ey, 1e-6f), r = width * 0.5f;
    Shape(
        [=](float x, float y) {
          // t is the sample's projection onto the segment, 0 at a and 1 at b. Clamping it makes
          // samples beyond an end measure their distance to that end point, which gives the round
          // ends.
          const float t = std::clamp(((x - ax) * ex + (y - ay) * ey) / len2, 0.0f, 1.0f);
          const float px = ax + ex * t - x, py = ay + ey * t - y;
          return px * px + py * py <= r * r;
        },
        c, int(std::min(ax, bx) - r), int(std::min(ay, by) - r), int(std::max(ax, bx) + r) + 2,
        int(std::max(ay, by) + r) + 2);
  }
  // Overwrites the pixel, alpha included, instead of blending. The caller must keep x and y inside
  // the texture.
  void Put(int x, int y, Color c) {
    uint8_t* p = &tex_->rgba[Index(x, y)];
    p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255);
    p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255);
    p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255);
    p[3] = uint8_t(std::clamp(c.a, 0.0f, 1.0f) * 255);
  }
  int width() const { return tex_->width; }
  int height() const { return tex_->height; }

 private:
  // Rows run from the top, with four bytes per pixel in the order r, g, b, a.
  size_t Index(int x, int y) const { return (size_t(y) * size_t(tex_->width) + size_t(x)) * 4; }
  void Blend(int x, int y, Color c, float coverage) {
    uint8_t* p = &tex_->rgba[Index(x, y)];
    // sa is the new layer's alpha scaled by its coverage, da the alpha already stored.
    // Half-covered opaque white over opaque black gives sa 0.5 and oa 1, and each colour byte
    // becomes 127.
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f), da = float(p[3]) / 255;
    const float oa = sa + da * (1 - sa);
    // Both layers are clear here, and going on would divide by zero in `mix`.
    if (oa <= 0) return;
    // Colours are stored without alpha multiplied in, so the weighted sum is divided by the
    // resulting alpha. Over a clear pixel this returns the new colour unchanged, with no dark
    // fringe at soft edges.
    auto mix = [&](float s, uint8_t d) { return uint8_t(std::clamp((s * sa + float(d) / 255 * da * (1 - sa)) / oa, 0.0f, 1.0f) * 255); };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = uint8_t(oa * 255);
  }
  ash::Texture2D* tex_;
};

// A picture of w x h clear pixels that `paint` fills the first time it is needed (the renderer's
// upload): headless nothing is painted.
TexturePtr Lazy(const std::string& name, int w, int h, std::function<void(Painter&)> paint) {
  auto tex = std::make_shared<ash::Texture2D>();
  tex->name = name;
  tex->Resize(w, h);
  // The callback may run long after the maker has returned, so whatever `paint` needs must be
  // captured by value. It gets the texture as an argument; capturing `tex` instead would make the
  // texture own itself and never be freed.
  tex->paint = [paint = std::move(paint)](ash::Texture2D& t) {
    Painter p(t);
    paint(p);
  };
  return tex;
}

const Color kPlate{0.09f, 0.09f, 0.11f, 0.80f};
const Color kMetal{0.80f, 0.81f, 0.84f, 1};
const Color kDark{0.32f, 0.33f, 0.36f, 1};
const Color kWood{0.55f, 0.36f, 0.20f, 1};

// The dark plate every slot face stands on, a darker band under the name at the top, and the
// picture's place moved down between the name and the ammunition (pictures are drawn for
// y 10..50 and land on 18..58).
void Plate(Painter& p) {
  // The plate and its band are drawn before dy is set, so they stay at the top while everything
  // drawn afterwards moves down 8 pixels. Plate must therefore come first in a face.
  p.RoundBox(0, 0, float(p.width()), float(p.height()), 8, kPlate);
  p.RoundBox(2, 2, float(p.width()) - 2, 18, 6, Color{0, 0, 0, 0.35f});
  p.dy = 8;
}

// Weapon silhouettes, drawn for rows 10..50 of a 128x80 face.
void PaintWeapon(Painter& p, int type) {
  // A type without a case draws nothing and leaves the bare plate; WeaponFace relies on this for
  // its fallback entry.
  switch (type) {
    case MC::Pistol:
      // With dy at 8, these rows 18..30 land on 26..38 of the face.
      p.RoundBox(38, 18, 92, 30, 3, kMetal);          // slide
      p.Box(88, 21, 96, 26, kDark);                   // muzzle
      p.Line(48, 30, 42, 50, 11, kDark);              // grip
      p.Line(56, 30, 62, 38, 3, kMetal);              // trigger guard
      p.Line(62, 38, 52, 38, 3, kMetal);
      break;
    case MC::Rifle:  // a compact machine pistol with a long magazine
      p.RoundBox(26, 20, 92, 32, 3, kMetal);          // receiver
      p.Box(92, 23, 110, 28, kDark);                  // barrel
      p.Box(10, 22, 28, 29, kDark);                   // folded stock
      p.Line(58, 32, 60, 52, 8, kDark);               // magazine
      p.Line(40, 32, 35, 46, 9, kDark);               // grip
      break;
    case MC::MachineGun:
      p.RoundBox(30, 18, 80, 32, 3, kMetal);          // receiver
      p.Box(80, 22, 118, 27, kDark);                  // long barrel
      p.Box(96, 16, 100, 22, kDark);                  // front sight
      p.Line(8, 30, 30, 22, 9, kWood);                // stock
      p.Ellipse(56, 40, 11, 9, kDark);                // drum
      p.Line(38, 32, 34, 46, 8, kDark);               // grip
      break;
    case MC::RocketLauncher:
      p.RoundBox(10, 18, 112, 32, 6, Color{0.42f, 0.50f, 0.30f, 1});  // tube
      p.Ellipse(112, 25, 5, 9, kDark);                // warhead opening
      p.Box(4, 20, 12, 30, kDark);                    // rear cone
      p.Line(48, 32, 44, 48, 9, kDark);               // grip
      p.Box(60, 12, 72, 18, kDark);                   // sight
      break;
    case MC::FlameThrowner:
      p.RoundBox(14, 20, 64, 38, 8, Color{0.70f, 0.16f, 0.10f, 1});  // fuel tank
      p.Box(60, 24, 104, 30, kMetal);                 // wand
      p.Box(104, 22, 112, 32, kDark);                 // nozzle
      p.Ellipse(117, 27, 6, 4, Color{1.0f, 0.62f, 0.12f, 1});  // pilot flame
      p.Line(80, 30, 76, 46, 8, kDark);               // grip
      break;
    default: break;
  }
}

TexturePtr MakeWeaponFace(int type) {
  return Lazy("hud_weapon_" + std::to_string(type), kSlotWidth, kSlotHeight, [=](Painter& p) {
    Plate(p);
    PaintWeapon(p, type);
  });
}

TexturePtr MakeGrenadeFace() {
  return Lazy("hud_grenade", kSlotWidth, kSlotHeight, [=](Painter& p) {
    Plate(p);
    const Color body{0.36f, 0.46f, 0.24f, 1}, dark{0.20f, 0.26f, 0.13f, 1};
    p.Ellipse(64, 32, 14, 17, body);
    // Three grooves 1.5 pixels thick, starting at rows 24, 31 and 38 before the shift.
    for (int i = -1; i <= 1; ++i) p.Box(51, 31.0f + 7.0f * float(i), 77, 32.5f + 7.0f * float(i), dark);  // grooves
    p.Box(58, 10, 70, 17, kDark);                       // fuse head
    p.Line(68, 12, 80, 22, 4, kMetal);                  // lever
    p.Ellipse(54, 13, 4, 4, Color{0.85f, 0.75f, 0.3f, 1});
    // The smaller disc in the plate's colour turns the yellow one into a ring 2 pixels wide. At
    // 0.8 alpha it lets a little of the yellow through.
    p.Ellipse(54, 13, 2, 2, kPlate);                    // pin ring
  });
}

TexturePtr MakeMedkitFace() {
  // This face has its own width; the case, the handle and the cross are all centred on x = 52,
  // half of 104.
  return Lazy("hud_medkit", 104, kSlotHeight, [=](Painter& p) {
    Plate(p);
    p.RoundBox(30, 14, 74, 48, 4, Color{0.93f, 0.93f, 0.91f, 1});  // case
    p.Box(45, 9, 59, 14, kDark);                                   // handle
    const Color red{0.85f, 0.12f, 0.12f, 1};
    p.Box(48, 19, 56, 43, red);
    p.Box(40, 27, 64, 35, red);
  });
}

TexturePtr MakeSlotFrame() {
  return Lazy("hud_slot_frame", kFrameWidth, kFrameHeight, [=](Painter& p) {
    const float W = float(kFrameWidth), H = float(kFrameHeight), r = 11, t = 4;
    // The frame is one shape with a hole, because blending can't erase: a clear box painted over a
    // filled one would change nothing.
    p.Shape(
        [=](float x, float y) {
          auto inside = [](float x, float y, float x0, float y0, float x1, float y1, float rr) {
            const float cx = std::clamp(x, x0 + rr, x1 - rr), cy = std::clamp(y, y0 + rr, y1 - rr);
            return x >= x0 && x < x1 && y >= y0 && y < y1 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rr * rr;
          };
          // The inner radius r - t = 7 puts the inner corner's centre at 4 + 7 = 11, the same
          // point as the outer corner's, so the band stays 4 pixels wide around the bends.
          return inside(x, y, 0, 0, W, H, r) && !inside(x, y, t, t, W - t, H - t, r - t);
        },
        Color::white());
  });
}

// Heads: a skull shape in the kind's skin, eyes, and what tells the kinds apart.
TexturePtr MakeZombieHead(int kind) {
  return Lazy("hud_zombie_" + std::to_string(kind), 32, 32, [=](Painter& p) {
    const Color green{0.45f, 0.62f, 0.36f, 1}, pale{0.70f, 0.72f, 0.62f, 1}, bone{0.90f, 0.88f, 0.80f, 1};
    const Color eye{0.85f, 0.10f, 0.08f, 1}, black{0.05f, 0.05f, 0.05f, 1};
    // Draws skull and mouth together, so hair or horns that belong behind the head go before this
    // call, and eyes, caps and masks after it. The mouth scales with the skull: rx 10 gives a bar
    // from x 10 to 22.
    auto face = [&](Color skin, float rx = 10, float ry = 12) {
      p.Ellipse(16, 16, rx, ry, skin);
      p.Box(16 - rx * 0.6f, 22, 16 + rx * 0.6f, 24, Color{0.15f, 0.08f, 0.06f, 1});  // mouth
    };
    auto eyes = [&](Color c, float r = 2.2f) {
      p.Ellipse(12, 14, r, r, c);
      p.Ellipse(20, 14, r, r, c);
    };
    switch (kind) {
      case MC::LadyZombie:
      case MC::LadyZombie1: {
        const Color hair = kind == MC::LadyZombie ? Color{0.45f, 0.12f, 0.10f, 1} : Color{0.30f, 0.22f, 0.40f, 1};
        // Hair is a disc larger than the face plus two side strands; the face painted next leaves
        // only the rim and the strands visible.
        p.Ellipse(16, 14, 13, 13, hair);
        p.Box(3, 14, 9, 30, hair);
        p.Box(23, 14, 29, 30, hair);
        face(kind == MC::LadyZombie ? green : pale, 9, 11);
        eyes(eye, 2.0f);
        break;
      }
      case MC::SkeletonZombie:
        face(bone);
        eyes(black, 3.0f);
        p.Line(16, 17, 16, 20, 2, black);  // nose hole
        // Four teeth one pixel wide, starting at x = 11, 13.6, 16.2 and 18.8, in the skull's own
        // colour. They split the dark mouth bar that `face` has just drawn.
        for (int i = 0; i < 4; ++i) p.Box(11.0f + 2.6f * float(i), 22, 12.0f + 2.6f * float(i), 25, bone);  // teeth
        break;
      case MC::DoctorZombie:
        face(green);
        eyes(eye);
        p.Box(6, 4, 26, 9, Color{0.92f, 0.94f, 0.95f, 1});    // cap
        p.Box(14, 4.5f, 18, 8.5f, Color{0.85f, 0.12f, 0.12f, 1});
        // Opaque and wider than the mouth, so it hides the bar that `face` drew at rows 22..24.
        p.Box(8, 19, 24, 27, Color{0.75f, 0.85f, 0.90f, 1});  // mask
        break;
      case MC::DogZombie:
        // Seen from the side, with the snout to the right and one eye, so the front-view helpers
        // `face` and `eyes` are not used.
        p.Ellipse(13, 17, 10, 9, Color{0.48f, 0.34f, 0.22f, 1});  // head
        p.RoundBox(16, 16, 31, 25, 3, Color{0.42f, 0.30f, 0.20f, 1});  // snout
        p.Line(8, 10, 5, 2, 4, Color{0.36f, 0.24f, 0.16f, 1});      // ears
        p.Line(15, 9, 16, 1, 4, Color{0.36f, 0.24f, 0.16f, 1});
        p.Ellipse(12, 15, 2, 2, eye);
        p.Box(19, 24, 30, 26, bone);                                // teeth
        break;
      case MC::Boss_Zombie2:
      case MC::BossZommbie3:
      case MC::BossZombieBoss5:
      case MC::BossZombie1: {
        // Boss_Zombie2 and BossZombieBoss5 share the last colour, so their heads look alike.
        const Color skin = kind == MC::BossZommbie3   ? Color{0.55f, 0.30f, 0.65f, 1}
                           : kind == MC::BossZombie1 ? Color{0.55f, 0.38f, 0.24f, 1}
                                                      : Color{0.70f, 0.22f, 0.16f, 1};
        // Horns come before the face, which then covers their lower ends.
        p.Line(7, 10, 2, 1, 4, bone);  // horns
        p.Line(25, 10, 30, 1, 4, bone);
        face(skin, 12, 13);
        eyes(Color{1.0f, 0.85f, 0.2f, 1}, 2.6f);
        // Brows come last, as they cut across the upper rim of the eyes.
        p.Line(8, 10, 14, 12, 2, black);  // brows
        p.Line(24, 10, 18, 12, 2, black);
        break;
      }
      default:  // MaleZombie and anything else
        face(green);
        eyes(eye);
        p.Box(7, 4, 25, 8, Color{0.22f, 0.18f, 0.14f, 1});  // hair
        break;
    }
  });
}

// The offsets count along each axis: the lower right stroke runs from (33, 33) to (44, 44). Its
// round end adds 2.25 pixels and still fits within the 48.
TexturePtr MakeHitMarker() {
  return Lazy("hud_hit_marker", 48, 48, [=](Painter& p) {
    // Four diagonal strokes from 9 to 20 pixels out of the centre.
    for (int sx : {-1, 1})
      for (int sy : {-1, 1})
        p.Line(24 + 9.0f * float(sx), 24 + 9.0f * float(sy), 24 + 20.0f * float(sx), 24 + 20.0f * float(sy), 4.5f,
               Color::white());
  });
}

// Brightest along the outer edge, fading inwards and towards both ends (a flattened crescent).
TexturePtr MakeDamageArc(int edge) {
  // The texture is long in the direction of its edge: 256x48 for top and bottom, 48x256 for the
  // sides.
  const bool across = edge == kTop || edge == kBottom;
  const int w = across ? 256 : 48, h = across ? 48 : 256;
  return Lazy("hud_damage_arc_" + std::to_string(edge), w, h, [=](Painter& p) {
    const float kPi = 3.14159265f;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // along: 0..1 along the edge; depth: 0 at the screen edge, 1 at the inner side.
        const float along = across ? (float(x) + 0.5f) / float(w) : (float(y) + 0.5f) / float(h);
        // Depth grows away from the screen edge the arc belongs to, so the bottom and right arcs
        // count from the far end of the texture.
        float depth = 0;
        switch (edge) {
          case kTop: depth = (float(y) + 0.5f) / float(h); break;
          case kBottom: depth = 1 - (float(y) + 0.5f) / float(h); break;
          case kLeft: depth = (float(x) + 0.5f) / float(w); break;
          default: depth = 1 - (float(x) + 0.5f) / float(w); break;
        }
        const float bulge = std::sin(along * kPi);            // the crescent is deepest in the middle
        // The share of the texture's depth the glow fills: all 48 pixels in the middle of the
        // edge, falling to about a quarter, 12 pixels, at either end.
        const float reach = 0.25f + 0.75f * bulge;
        // Skipped pixels stay clear. This also keeps 1 - depth / reach above zero for the power
        // below.
        if (depth >= reach) continue;
        // The first factor fades inwards, the second towards both ends. In the middle, halfway in,
        // it is 0.5 to the power 1.6, about 0.33, which gives an alpha near 0.3.
        const float a = std::pow(1 - depth / reach, 1.6f) * std::pow(bulge, 0.6f);
        // Each pixel is computed once on an empty texture, so Put can store the alpha directly
        // without blending.
        p.Put(x, y, Color{0.85f, 0.04f, 0.02f, 0.9f * a});
      }
  });
}

}  // namespace

const TexturePtr& WeaponFace(int weaponType) {
  // One entry more than there are weapon types: the last is made with type -1, which has no
  // silhouette, and serves as the empty plate.
  static const std::array<TexturePtr, MC::kWeaponTypeCount + 1> faces = [] {
    std::array<TexturePtr, MC::kWeaponTypeCount + 1> out;
    for (int t = 0; t <= MC::kWeaponTypeCount; ++t) out[size_t(t)] = MakeWeaponFace(t < MC::kWeaponTypeCount ? t : -1);
    return out;
  }();
  // Negative and too large types both map to the extra last entry, so the index stays in range.
  const int i = weaponType >= 0 && weaponType < MC::kWeaponTypeCount ? weaponType : MC::kWeaponTypeCount;
  return faces[size_t(i)];
}

// The position in the list equals the weapon type. The empty fallback plate is not included.
std::vector<TexturePtr> WeaponFaces() {
  std::vector<TexturePtr> out;
  for (int t = 0; t < MC::kWeaponTypeCount; ++t) out.push_back(WeaponFace(t));
  return out;
}

const TexturePtr& GrenadeFace() {
  static const TexturePtr face = MakeGrenadeFace();
  return face;
}

const TexturePtr& MedkitFace() {
  static const TexturePtr face = MakeMedkitFace();
  return face;
}

const TexturePtr& SlotFrame() {
  static const TexturePtr frame = MakeSlotFrame();
  return frame;
}

// Unlike WeaponFace there is no blank entry: a kind out of range gets the head of kind 0.
const TexturePtr& ZombieHead(int kind) {
  static const std::array<TexturePtr, MC::kZombieTypeCount> heads = [] {
    std::array<TexturePtr, MC::kZombieTypeCount> out;
    for (int k = 0; k < MC::kZombieTypeCount; ++k) out[size_t(k)] = MakeZombieHead(k);
    return out;
  }();
  return heads[size_t(kind >= 0 && kind < MC::kZombieTypeCount ? kind : 0)];
}

const TexturePtr& HitMarker() {
  static const TexturePtr marker = MakeHitMarker();
  return marker;
}

const TexturePtr& DamageArc(int edge) {
  // `edge` indexes this list directly, so its order must follow the values of the edge constants.
  static const std::array<TexturePtr, 4> arcs = {MakeDamageArc(kTop), MakeDamageArc(kRight), MakeDamageArc(kBottom),
                                                 MakeDamageArc(kLeft)};
  // An edge outside 0..3 gets the nearest valid entry: -1 returns the first arc, 7 the last.
  return arcs[size_t(std::clamp(edge, 0, 3))];
}

}  // namespace hud_icons
