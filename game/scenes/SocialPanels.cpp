// The rate prompt panel: a dimmed screen with a box of five stars and a back button, and the
// feedback form (multi-line text field, send, back) that a low rating opens over it.
#include "game/scenes/SocialPanels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/input_field.h"
#include "game/scenes/UiBuild.h"
#include "game/social/RateApp.h"
#include "game/social/ShareFile.h"

using namespace ash;

namespace {

// Both StarTexture, which sizes the texture, and PaintStar, which computes pixel offsets into it,
// rely on this one value, so they must keep using the same constant.
constexpr int kStarSize = 64;

// A five-pointed star on a clear square, 4x4 samples per pixel for smooth edges.
void PaintStar(Texture2D& tex, Color fill, Color outline) {
  constexpr int kSize = kStarSize;
  constexpr float kPi = 3.14159265f;
  glm::vec2 pts[10];
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, even ones on the outer radius of 30.72 pixels and odd ones on
    // the inner radius of 12.8, trace the outline in order.
    const float a = -kPi / 2 + float(i) * kPi / 5;  // first point straight up
    const float r = (i % 2 == 0 ? 0.48f : 0.2f) * kSize;
    // The extra 2 pixels balance the shape in its square: the top tip reaches 30.72 above the
    // centre but the lower tips only about 24.9 below it, so the star spans roughly 3.3 to 58.9.
    pts[i] = {kSize / 2.0f + r * std::cos(a), kSize / 2.0f + 2 + r * std::sin(a)};
  }
  auto inside = [&](glm::vec2 p, float grow) {  // even-odd test on the star scaled about its centre
    bool in = false;
    const glm::vec2 c{kSize / 2.0f, kSize / 2.0f + 2};
    // j trails i by one and starts at 9, so the edge from the last point back to the first is
    // tested too.
    for (int i = 0, j = 9; i < 10; j = i++) {
      const glm::vec2 a = c + (pts[i] - c) * grow, b = c + (pts[j] - c) * grow;
      // An edge counts only when its ends lie on different sides of p.y. That also skips
      // horizontal edges, so the division never meets a zero height.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // core counts samples inside the star shrunk to 0.86, edge those between that and full size,
      // which become the outline. No sample counts twice, so their sum is at most 16.
      int core = 0, edge = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const glm::vec2 p{float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4};
          if (inside(p, 0.86f)) ++core;
          else if (inside(p, 1.0f)) ++edge;
        }
      const float kc = float(core) / 16, ke = float(edge) / 16, a = kc + ke;
      uint8_t* px = &tex.rgba[(size_t(y) * kSize + size_t(x)) * 4];
      // Dividing by the coverage keeps partly covered pixels from darkening, since alpha carries
      // the coverage separately. With 4 core and 4 edge samples the colour is an even blend of
      // fill and outline and the alpha is 127. The small minimum avoids dividing zero by zero in
      // empty pixels, which come out transparent black.
      const auto mix = [&](float f, float o) { return uint8_t(std::clamp((f * kc + o * ke) / std::max(a, 1e-6f), 0.0f, 1.0f) * 255); };
      px[0] = mix(fill.r, outline.r);
      px[1] = mix(fill.g, outline.g);
      px[2] = mix(fill.b, outline.b);
      px[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255);
    }
}

// The star's texture, painted when it is first drawn (headless: never).
TexturePtr StarTexture(const std::string& name, Color fill, Color outline) {
  auto tex = std::make_shared<Texture2D>();
  tex->name = name;
  tex->Resize(kStarSize, kStarSize);
  // The colours are captured by value because painting happens after this function has returned.
  tex->paint = [fill, outline](Texture2D& t) { PaintStar(t, fill, outline); };
  return tex;
}

// Wires a press to an action on the RateApp. The handle is looked up at each press, so a press
// after the component is gone does nothing.
template <class F>
void OnClick(Button& b, Ref<RateApp> rate, F f) {
  b.onClick.Add(&b, [rate, f] {
    if (RateApp* r = rate.get()) f(*r);
  });
}

}  // namespace

GameObject& BuildRatePanel(World& w, GameObject& canvas) {
  const Color box{0.11f, 0.12f, 0.14f, 1}, accent{0.62f, 0.12f, 0.1f, 1}, muted{0.3f, 0.32f, 0.36f, 1};

  GameObject& holder = ui::Node(w, canvas, "RateApp", ui::Place::Fill());
  RateApp* rate = holder.AddComponent<RateApp>();
  // One handle is copied into every button's handler below, so none of them holds a plain pointer
  // to the component.
  const Ref<RateApp> rateRef = rate->self<RateApp>();
  rate->goldenstarSprite = StarTexture("goldenstar", Color{1, 0.78f, 0.15f, 1}, Color{0.55f, 0.35f, 0.02f, 1});
  rate->blacksprite = StarTexture("blackstar", Color{0.16f, 0.16f, 0.18f, 1}, Color{0.55f, 0.55f, 0.58f, 1});

  // The dim backdrop takes every press, so the menu below cannot be used while the prompt shows.
  Image& dim = ui::Panel(w, canvas, "RatePanel", ui::Place::Fill(), Color{0, 0, 0, 0.6f});
  GameObject& panel = dim.gameObject();
  rate->ratePanel = panel.self();

  GameObject& rateBox = ui::Panel(w, panel, "RateBox", ui::Place::At({0.5f, 0.5f}, {0, 0}, {660, 380}), box).gameObject();
  ui::Label(w, rateBox, "Title", ui::Place::At({0.5f, 1}, {0, -50}, {600, 50}), "Enjoying Ashgrave?", 34);
  ui::Label(w, rateBox, "Hint", ui::Place::At({0.5f, 1}, {0, -95}, {600, 30}), "Tap a star to rate the game", 22,
            TextAnchor::MiddleCenter, Color{0.8f, 0.8f, 0.82f, 1});
  for (int i = 0; i < 5; ++i) {
    // A per-pass constant, captured by value, gives each handler its own rating from 1 to 5. The
    // buttons stand 105 apart, from -210 to 210, and are 90 wide, which leaves gaps of 15.
    const int stars = i + 1;
    Button& star = ui::MakeButton(w, rateBox, "Star" + std::to_string(stars) + "Button",
                                  ui::Place::At({0.5f, 0.5f}, {float(i - 2) * 105.0f, 5}, {90, 90}), "", Color::white());
    if (Image* img = star.gameObject().GetComponent<Image>()) {
      img->sprite = rate->blacksprite;
      img->spriteName = rate->blacksprite->name;
    }
    OnClick(star, rateRef, [stars](RateApp& r) { r.RateStarOnclick(stars); });
    // Pushed in order of rating, so index i in the list is the button for i + 1 stars.
    rate->ratebuttons.push_back(star.self<Button>());
  }
  OnClick(ui::MakeButton(w, rateBox, "RateBackButton", ui::Place::At({0.5f, 0}, {0, 55}, {220, 56}), "Not now", muted),
          rateRef, [](RateApp& r) { r.OnClickBack(); });

  // The feedback form, over the stars.
  Image& formDim = ui::Panel(w, panel, "SendMailPanel", ui::Place::Fill(), Color{0, 0, 0, 0.35f});
  // The form is a child of the rate panel, so hiding the panel hides the form with it.
  GameObject& form = formDim.gameObject();
  rate->sendMailPanel = form.self();
  GameObject& formBox = ui::Panel(w, form, "MailBox", ui::Place::At({0.5f, 0.5f}, {0, 0}, {760, 500}), box).gameObject();
  ui::Label(w, formBox, "Title", ui::Place::At({0.5f, 1}, {0, -45}, {700, 44}), "Tell us what we can do better", 30);

  Image& fieldBg = ui::Panel(w, formBox, "FeedbackInputField", ui::Place::At({0.5f, 0.5f}, {0, 15}, {680, 250}),
                             Color{0.95f, 0.95f, 0.93f, 1});
  GameObject& fieldObj = fieldBg.gameObject();
  InputField* field = fieldObj.AddComponent<InputField>();
  field->lineType = InputField::LineType::MultiLineNewline;
  field->characterLimit = 1000;
  // Stretched to the field and then reduced by 24 by 20, which leaves 656 by 230 for the text. The
  // typed text and the placeholder share it, so both start at the same spot.
  const ui::Place inset{{0, 0}, {1, 1}, {0, 0}, {-24, -20}};
  Text& typed = ui::Label(w, fieldObj, "Text", inset, "", 22, TextAnchor::UpperLeft, Color{0.08f, 0.08f, 0.1f, 1});
  Text& hint = ui::Label(w, fieldObj, "Placeholder", inset, "Type your feedback here...", 22, TextAnchor::UpperLeft,
                         Color{0.45f, 0.45f, 0.48f, 1});
  field->textComponent = typed.self<Text>();
  field->placeholder = hint.self<Text>();
  // Called after the line type, the limit and both labels are set, so that it works on the
  // complete field.
  field->Refresh();
  rate->inputfieldMail = field->self<InputField>();

  OnClick(ui::MakeButton(w, formBox, "SendButton", ui::Place::At({0.5f, 0}, {120, 55}, {200, 56}), "Send", accent),
          rateRef, [](RateApp& r) { r.SendButtonOnclick(); });
  // This button and the one under the stars call the same handler with no argument, so RateApp
  // itself has to work out which view is being left.
  OnClick(ui::MakeButton(w, formBox, "MailBackButton", ui::Place::At({0.5f, 0}, {-120, 55}, {200, 56}), "Back", muted),
          rateRef, [](RateApp& r) { r.OnClickBack(); });

  // The form gets its own switch as well as the panel's, so activating the panel alone shows the
  // stars without the form.
  form.SetActive(false);
  panel.SetActive(false);
  return panel;
}

Button& BuildShareButton(World& w, GameObject& parent, const ui::Place& place) {
  Button& button = ui::MakeButton(w, parent, "ShareButton", place, "SHARE", Color{0.16f, 0.42f, 0.3f, 1}, 24);
  ShareFile* share = button.gameObject().AddComponent<ShareFile>();
  const Ref<ShareFile> ref = share->self<ShareFile>();
  // The handler keeps a handle instead of the pointer and checks it at each press, like the rate
  // panel's buttons.
  button.onClick.Add(&button, [ref] {
    if (ShareFile* s = ref.get()) s->Share();
  });
  return button;
}
