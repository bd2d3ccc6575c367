#pragma once
// Draws what the house-ad network has on screen, on a canvas above every other (kept across
// scene loads): the banner strip at the top or bottom edge, full width, exactly the height the
// network reports in screen pixels; the full-screen interstitial with its close button once the
// network offers it; the rewarded video (a clip drawn in code for the promotion) with its
// progress bar and skip button. Presses go back to the network.
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "services/ads/house_network.h"

class HouseAdView : public ash::Component {
 public:
  static constexpr int kSortingOrder = 10000;  // above every game canvas

  void Awake() override;
  void LateUpdate() override;

  // The clip's picture at `seconds` into a video of promotion `p` (256x144, redrawn in place).
  static void DrawClipFrame(ash::Texture2D& tex, const ash::ads::Promotion& p, double seconds, double length);

 private:
  ash::ads::HouseAdNetwork* Network() const;
  void Place(ash::RectTransform& rt, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size);
  ash::GameObject& Node(ash::GameObject& parent, const std::string& name);

  ash::Canvas* canvas_ = nullptr;
  ash::GameObject* banner_ = nullptr;
  ash::Image* bannerImage_ = nullptr;
  ash::Text* bannerTitle_ = nullptr;
  ash::Text* bannerText_ = nullptr;
  ash::GameObject* cover_ = nullptr;
  ash::Image* coverPanel_ = nullptr;
  ash::Text* coverTitle_ = nullptr;
  ash::Text* coverText_ = nullptr;
  ash::Text* coverCountdown_ = nullptr;
  ash::Text* coverTag_ = nullptr;
  ash::GameObject* closeButton_ = nullptr;
  ash::GameObject* clip_ = nullptr;
  ash::RawImage* clipImage_ = nullptr;
  ash::Image* progress_ = nullptr;
  ash::GameObject* skipButton_ = nullptr;
  ash::TexturePtr clipTexture_;
  int clipFrame_ = -1;
};
