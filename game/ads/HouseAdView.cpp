/*
 * Builds one fixed tree of banner and cover widgets, then repaints it from the screen state the
 * house-ad network reports. Awake creates the tree with both parts hidden; LateUpdate takes a
 * snapshot of that state, switches widgets on or off, fills in colours and texts, and redraws the
 * clip texture when its frame number changes. No ad logic is decided here: a button handler looks
 * the network up again and forwards the press, and the result shows once a later snapshot differs.
 */
#include "game/ads/HouseAdView.h"

#include <algorithm>
#include <cmath>

using namespace ash;
using ads::HouseAdNetwork;
using ads::HouseAdScreen;

namespace {
constexpr int kClipW = 256, kClipH = 144;
constexpr double kClipFps = 30;
Color PromoColor(const ads::Promotion* p) { return p ? Color{p->color[0], p->color[1], p->color[2], 1} : Color::black(); }
}  // namespace

// Looked up afresh on each use, so callers must handle null: the world may have no AdSystem, or
// its provider may be of another type, which the dynamic_cast turns into null.
HouseAdNetwork* HouseAdView::Network() const {
  ads::AdSystem* s = ads::AdSystem::Of(world());
  return s ? dynamic_cast<HouseAdNetwork*>(&s->provider()) : nullptr;
}

// Anchors are fractions of the parent's rectangle and `size` is added to the span between them.
// With equal anchors it is therefore the plain size in pixels; with anchors {0,0} and {1,1}, a
// size of {0,0} fills the parent and a negative one insets it.
void HouseAdView::Place(RectTransform& rt, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot, glm::vec2 pos,
                        glm::vec2 size) {
  rt.anchorMin = aMin;
  rt.anchorMax = aMax;
  rt.pivot = pivot;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
}

GameObject& HouseAdView::Node(GameObject& parent, const std::string& name) {
  GameObject& o = world().CreateObject(name, &parent.transform());
  o.layer = 5;
  o.AddComponent<RectTransform>();
  return o;
}

void HouseAdView::Awake() {
  GameObject& root = gameObject();
  root.layer = 5;
  canvas_ = root.AddComponent<Canvas>();
  canvas_->sortingOrder = kSortingOrder;
  Place(*root.AddComponent<RectTransform>(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto text = [&](GameObject& parent, const std::string& name, int size, TextAnchor align) {
    Text* t = Node(parent, name).AddComponent<Text>();
    t->fontSize = size;
    t->alignment = align;
    t->bold = true;
    t->raycastTarget = false;
    return t;
  };
  auto button = [&](GameObject& parent, const std::string& name, const std::string& caption, std::function<void()> fn) {
    GameObject& o = Node(parent, name);
    o.AddComponent<Image>()->color = Color{0.1f, 0.1f, 0.1f, 0.9f};
    o.AddComponent<Button>()->onClick.Add(this, std::move(fn));
    Text* t = text(o, "Text", 22, TextAnchor::MiddleCenter);
    Place(*t->rect(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    t->text = caption;
    return &o;
  };

  // Banner: a promotion strip; a press opens the promotion.
  banner_ = &Node(root, "HouseBanner");
  bannerImage_ = banner_->AddComponent<Image>();
  banner_->AddComponent<Button>()->onClick.Add(this, [this] {
    if (HouseAdNetwork* n = Network()) n->PressBanner();
  });
  bannerTitle_ = text(*banner_, "Title", 20, TextAnchor::MiddleLeft);
  // Starts 16 pixels in and is 16 narrower than its 35% span, so it ends exactly where the text's
  // span begins; the text in turn stops 16 pixels short of the right edge.
  Place(*bannerTitle_->rect(), {0, 0}, {0.35f, 1}, {0, 0.5f}, {16, 0}, {-16, 0});
  bannerText_ = text(*banner_, "Text", 14, TextAnchor::MiddleLeft);
  bannerText_->bold = false;
  Place(*bannerText_->rect(), {0.35f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-16, 0});
  Text* tag = text(*banner_, "AdTag", 11, TextAnchor::UpperRight);
  Place(*tag->rect(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-4, -2}, {-8, -4});
  tag->text = "AD";
  banner_->SetActive(false);

  // Full-screen cover: the interstitial and the video share its backdrop and texts.
  cover_ = &Node(root, "HouseCover");
  Place(*cover_->GetComponent<RectTransform>(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  cover_->AddComponent<Image>()->color = Color{0.02f, 0.02f, 0.03f, 0.97f};  // swallows presses below
  GameObject& panel = Node(*cover_, "Panel");
  Place(*panel.GetComponent<RectTransform>(), {0.1f, 0.12f}, {0.9f, 0.88f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  coverPanel_ = panel.AddComponent<Image>();
  coverTitle_ = text(panel, "Title", 56, TextAnchor::UpperCenter);
  Place(*coverTitle_->rect(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-40, 80});
  coverText_ = text(panel, "Text", 26, TextAnchor::UpperCenter);
  coverText_->bold = false;
  Place(*coverText_->rect(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {-120, 120});
  coverTag_ = text(*cover_, "AdTag", 16, TextAnchor::LowerLeft);
  coverTag_->bold = false;
  Place(*coverTag_->rect(), {0, 0}, {1, 0}, {0, 0}, {24, 24}, {-200, 30});
  coverCountdown_ = text(*cover_, "Countdown", 20, TextAnchor::MiddleCenter);
  Place(*coverCountdown_->rect(), {1, 1}, {1, 1}, {1, 1}, {-16, -16}, {60, 60});
  closeButton_ = button(*cover_, "AdCloseButton", "X", [this] {
    if (HouseAdNetwork* n = Network()) n->PressClose();
  });
  // Same corner and size as the countdown. LateUpdate shows the two under opposite conditions, so
  // they never overlap on screen.
  Place(*closeButton_->GetComponent<RectTransform>(), {1, 1}, {1, 1}, {1, 1}, {-16, -16}, {60, 60});

  clip_ = &Node(panel, "Clip");
  // Twice the texture's 256x144 in each direction, which keeps its proportions; the progress bar
  // hangs 4 pixels below this rectangle.
  Place(*clip_->GetComponent<RectTransform>(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {512, 288});
  clipImage_ = clip_->AddComponent<RawImage>();
  clipImage_->raycastTarget = false;
  clipTexture_ = std::make_shared<Texture2D>();
  clipTexture_->name = "HouseAdClip";
  clipTexture_->Resize(kClipW, kClipH);
  clipImage_->texture = clipTexture_;
  GameObject& bar = Node(*clip_, "Progress");
  Place(*bar.GetComponent<RectTransform>(), {0, 0}, {1, 0}, {0.5f, 1}, {0, -4}, {0, 8});
  progress_ = bar.AddComponent<Image>();
  progress_->type = Image::Type::Filled;
  progress_->fillMethod = Image::FillMethod::Horizontal;
  progress_->color = Color{0.95f, 0.72f, 0.2f, 1};
  progress_->raycastTarget = false;
  skipButton_ = button(*cover_, "AdSkipButton", "Skip", [this] {
    if (HouseAdNetwork* n = Network()) n->PressSkip();
  });
  Place(*skipButton_->GetComponent<RectTransform>(), {1, 0}, {1, 0}, {1, 0}, {-24, 24}, {140, 56});
  cover_->SetActive(false);
}

void HouseAdView::LateUpdate() {
  HouseAdNetwork* net = Network();
  const HouseAdScreen s = net ? net->screen() : HouseAdScreen{};
  // Screen pixels as reference pixels: the banner is exactly as high as the network reports.
  canvas_->referenceResolution = Canvas::screenSize;

  banner_->SetActive(s.bannerVisible);
  if (s.bannerVisible) {
    const bool top = s.bannerPosition == ads::AdPosition::Top;
    Place(*banner_->GetComponent<RectTransform>(), {0, top ? 1.f : 0.f}, {1, top ? 1.f : 0.f}, {0.5f, top ? 1.f : 0.f},
          {0, 0}, {0, s.bannerHeight});
    bannerImage_->color = PromoColor(s.bannerPromo);
    bannerTitle_->text = s.bannerPromo->title;
    bannerText_->text = s.bannerPromo->text;
    // The fonts follow the strip's height: 50 pixels give a title of 20 and a text of 13. Below 25
    // pixels the title stays at 10 and the text at 9.
    const int size = std::max(10, int(s.bannerHeight * 0.4f));
    bannerTitle_->fontSize = size;
    bannerText_->fontSize = std::max(9, size * 2 / 3);
  }

  const bool covered = s.cover != HouseAdScreen::Cover::None;
  cover_->SetActive(covered);
  if (!covered) {
    // No frame is drawn for the next cover yet; without this reset a later interstitial would keep
    // the old picture.
    clipFrame_ = -1;
    return;
  }
  const bool video = s.cover == HouseAdScreen::Cover::Video;
  coverPanel_->color = PromoColor(s.coverPromo);
  coverTitle_->text = s.coverPromo ? s.coverPromo->title : "";
  coverText_->text = s.coverPromo ? s.coverPromo->text : "";
  closeButton_->SetActive(!video && s.canClose);
  skipButton_->SetActive(video && s.canSkip);
  progress_->gameObject().SetActive(video);
  coverTag_->text = video ? "REWARDED VIDEO - watch to the end for your reward" : "AD";
  // Rounded up, so with 0.8 s left it still reads 1 and reaches 0 only when the time is up.
  const int left = int(std::ceil(std::max(0.0, s.length - s.elapsed)));
  coverCountdown_->gameObject().SetActive(video || !s.canClose);  // seconds left, until X shows
  coverCountdown_->text = std::to_string(left);
  if (video) {
    progress_->fillAmount = s.length > 0 ? float(std::clamp(s.elapsed / s.length, 0.0, 1.0)) : 0.f;
    // The clip advances at 30 pictures a second whatever the display rate: 1.5 s is frame 45, and
    // further updates within that frame skip the costly per-pixel redraw.
    const int frame = int(s.elapsed * kClipFps);
    if (frame != clipFrame_ && s.coverPromo) {
      DrawClipFrame(*clipTexture_, *s.coverPromo, s.elapsed, s.length);
      clipFrame_ = frame;
    }
  } else if (clipFrame_ < 0 && s.coverPromo) {
    // At 1.2 s the flash has just begun its third blink, so the still shows it lit, with the
    // figure at x = 53.6.
    DrawClipFrame(*clipTexture_, *s.coverPromo, 1.2, 8);  // the interstitial's still
    clipFrame_ = 0;
  }
}

void HouseAdView::DrawClipFrame(Texture2D& tex, const ads::Promotion& p, double seconds, double length) {
  if (tex.width != kClipW || tex.height != kClipH) tex.Resize(kClipW, kClipH);
  const float t = float(seconds);
  // A dusk sky in the promotion's colour, a ground line, and a figure walking in from the left
  // towards a muzzle flash that blinks on the right; the light rises as the clip nears its end.
  const float rise = length > 0 ? float(std::clamp(seconds / length, 0.0, 1.0)) : 0.f;
  // Walks 28 pixels a second from x = 20 and wraps to 0 at 196, after about 6.3 s. The figure is
  // under 14 pixels wide, so it stays left of the flash, whose first column is 210.
  const float walkerX = std::fmod(20.f + t * 28.f, float(kClipW) - 60.f);
  const bool flash = std::fmod(t, 0.6f) < 0.08f;
  for (int y = 0; y < kClipH; ++y) {
    const float v = float(y) / float(kClipH);
    for (int x = 0; x < kClipW; ++x) {
      float r = p.color[0] * (0.4f + 0.6f * v) + 0.15f * rise, g = p.color[1] * (0.4f + 0.6f * v),
            b = p.color[2] * (0.4f + 0.6f * v) + 0.05f;
      // Row 0 is the top, so the ground fills rows 109 to 143. Each later shape overwrites the
      // earlier ones, which makes this order the depth order.
      if (y > kClipH * 3 / 4) r = g = b = 0.05f + 0.03f * float((x / 8 + y / 8) % 2);  // ground
      const float fx = float(x) - walkerX;
      const bool body = fx > 0 && fx < 14 && y > kClipH * 3 / 4 - 46 && y <= kClipH * 3 / 4;
      const bool head = (fx - 7) * (fx - 7) + float((y - (kClipH * 3 / 4 - 54)) * (y - (kClipH * 3 / 4 - 54))) < 49;
      if (body || head) r = g = b = 0.02f;
      const float dx = float(x - (kClipW - 36)), dy = float(y - (kClipH * 3 / 4 - 30));
      if (flash && dx * dx + dy * dy < 120) {
        r = 1;
        g = 0.85f;
        b = 0.4f;
      }
      if (y % 3 == 0) r *= 0.85f, g *= 0.85f, b *= 0.85f;  // scan lines
      uint8_t* px = &tex.rgba[(size_t(y) * kClipW + size_t(x)) * 4];
      // The sky's red and blue can pass 1 with a bright promotion colour, and converting an
      // out-of-range float to uint8_t is undefined.
      px[0] = uint8_t(std::clamp(r, 0.f, 1.f) * 255);
      px[1] = uint8_t(std::clamp(g, 0.f, 1.f) * 255);
      px[2] = uint8_t(std::clamp(b, 0.f, 1.f) * 255);
      px[3] = 255;
    }
  }
  // The same texture object is redrawn in place, so its pointer never tells that the pixels
  // changed; the version does.
  ++tex.version;
}
