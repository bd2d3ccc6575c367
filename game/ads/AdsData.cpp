/*
 * Turns the text of the ads data file into HouseAdSettings, or into an error message. LoadAdsData
 * reads the file and passes its text to ParseAdsData, which has ReadAds walk the document: units
 * first, then the optional timing, then the promotions, each through ReadPromotion. The small
 * readers check type and range before a value is stored, and they carry a path along so that a
 * failure can name the exact place. Keys are checked against a known list at every level, so a
 * misspelled optional key does not pass unnoticed.
 */
#include "game/ads/AdsData.h"

#include <cmath>

#include "game/state/DataFile.h"

using ash::ads::HouseAdSettings;
using ash::ads::Promotion;

namespace {

using namespace datafile;

std::string RequiredText(const json& obj, const std::string& path, const char* key, size_t maxLength) {
  const json& v = Require(obj, path, key);
  const std::string at = Child(path, key);
  if (!v.is_string()) Fail(at, "expected a text, got " + Shown(v));
  const std::string& s = v.get_ref<const std::string&>();
  if (s.empty()) Fail(at, "must not be empty");
  // The limit counts bytes, not letters: in UTF-8 an accented letter such as é can take two, so a
  // limit of 40 holds 20 of them.
  if (s.size() > maxLength) Fail(at, "longer than " + std::to_string(maxLength) + " bytes, got " + Shown(v));
  return s;
}

// Seconds in [minimum, maximum]; absent: `fallback`.
double OptionalSeconds(const json& obj, const std::string& path, const char* key, double minimum, double maximum,
                       double fallback) {
  const json* v = Find(obj, key);
  if (!v) return fallback;
  const std::string at = Child(path, key);
  if (!v->is_number()) Fail(at, "expected a number of seconds, got " + Shown(*v));
  const double s = v->get<double>();
  // Both ends of the range are allowed. The finite test is needed because NaN compares false with
  // both bounds and would slip through.
  if (!std::isfinite(s) || s < minimum || s > maximum)
    Fail(at, "must lie in [" + Shown(json(minimum)) + ", " + Shown(json(maximum)) + "], got " + Shown(*v));
  return s;
}

Promotion ReadPromotion(const json& v, const std::string& path) {
  RequireObject(v, path);
  RequireKnownKeys(v, path, {"id", "action", "title", "text", "color", "placements"});
  Promotion p;
  p.id = RequiredText(v, path, "id", 40);
  p.action = RequiredText(v, path, "action", 20);
  // Only these three exact spellings pass, and upper or lower case counts.
  if (p.action != "online" && p.action != "weapon" && p.action != "shop")
    Fail(Child(path, "action"), "expected \"online\", \"weapon\" or \"shop\", got " + Shown(v["action"]));
  p.title = RequiredText(v, path, "title", 60);
  p.text = RequiredText(v, path, "text", 160);
  const json& c = Require(v, path, "color");
  const std::string cp = Child(path, "color");
  // Exactly three entries are required, so the loop below can index c without a further test.
  if (!c.is_array() || c.size() != 3) Fail(cp, "expected [r, g, b], got " + Shown(c));
  for (size_t i = 0; i < 3; ++i) {
    if (!c[i].is_number() || c[i].get<double>() < 0 || c[i].get<double>() > 1)
      Fail(Index(cp, i), "expected a number in [0, 1], got " + Shown(c[i]));
    p.color[i] = c[i].get<float>();
  }
  if (const json* pl = Find(v, "placements")) {
    const std::string pp = Child(path, "placements");
    if (!pl->is_array() || pl->empty()) Fail(pp, "expected a list of placements, got " + Shown(*pl));
    // Cleared only when the key is present; without it the defaults of Promotion stay. A list of
    // "banner" and "video" thus ends with interstitial false, and a name given twice does no harm.
    p.banner = p.interstitial = p.video = false;
    for (size_t i = 0; i < pl->size(); ++i) {
      const json& e = (*pl)[i];
      const std::string name = e.is_string() ? e.get<std::string>() : "";
      if (name == "banner") p.banner = true;
      else if (name == "interstitial") p.interstitial = true;
      else if (name == "video") p.video = true;
      else Fail(Index(pp, i), "expected \"banner\", \"interstitial\" or \"video\", got " + Shown(e));
    }
  }
  return p;
}

HouseAdSettings ReadAds(const json& root) {
  RequireObject(root, "");
  RequireKnownKeys(root, "", {"units", "timing", "promotions"});
  HouseAdSettings s;
  const json& units = Require(root, "", "units");
  RequireObject(units, "units");
  RequireKnownKeys(units, "units", {"banner", "interstitial", "rewarded", "videoNetworkGame", "testMode"});
  s.units.banner = RequiredText(units, "units", "banner", 100);
  s.units.interstitial = RequiredText(units, "units", "interstitial", 100);
  s.units.rewarded = RequiredText(units, "units", "rewarded", 100);
  s.units.videoGame = RequiredText(units, "units", "videoNetworkGame", 100);
  if (const json* t = Find(units, "testMode")) {
    if (!t->is_boolean()) Fail("units.testMode", "expected true or false, got " + Shown(*t));
    s.units.testMode = t->get<bool>();
  }

  if (const json* timing = Find(root, "timing")) {
    RequireObject(*timing, "timing");
    RequireKnownKeys(*timing, "timing",
                     {"bannerLoadSeconds", "interstitialLoadSeconds", "rewardedLoadSeconds", "videoNetworkLoadSeconds",
                      "closeButtonAfterSeconds", "interstitialCooldownSeconds", "interstitialsPerSession",
                      "videoSeconds", "skipAfterSeconds"});
    const json& t = *timing;
    // Each current value doubles as the fallback, so an absent key keeps the default of
    // HouseAdSettings. A bannerLoadSeconds of 2 replaces that one default, while a missing
    // rewardedLoadSeconds leaves its own as it was.
    s.bannerLoadSeconds = OptionalSeconds(t, "timing", "bannerLoadSeconds", 0, 60, s.bannerLoadSeconds);
    s.interstitialLoadSeconds = OptionalSeconds(t, "timing", "interstitialLoadSeconds", 0, 60, s.interstitialLoadSeconds);
    s.rewardedLoadSeconds = OptionalSeconds(t, "timing", "rewardedLoadSeconds", 0, 60, s.rewardedLoadSeconds);
    s.videoNetworkLoadSeconds = OptionalSeconds(t, "timing", "videoNetworkLoadSeconds", 0, 60, s.videoNetworkLoadSeconds);
    s.closeButtonAfterSeconds = OptionalSeconds(t, "timing", "closeButtonAfterSeconds", 0, 30, s.closeButtonAfterSeconds);
    s.interstitialCooldownSeconds =
        OptionalSeconds(t, "timing", "interstitialCooldownSeconds", 0, 86400, s.interstitialCooldownSeconds);
    // A whole count, passed with a lower bound of 0 and no upper one, unlike the seconds around
    // it.
    s.interstitialsPerSession = OptionalInt(t, "timing", "interstitialsPerSession", 0, s.interstitialsPerSession);
    s.videoSeconds = OptionalSeconds(t, "timing", "videoSeconds", 1, 60, s.videoSeconds);
    s.skipAfterSeconds = OptionalSeconds(t, "timing", "skipAfterSeconds", 0, 60, s.skipAfterSeconds);
    if (s.skipAfterSeconds > s.videoSeconds)
      Fail("timing.skipAfterSeconds", "must not exceed videoSeconds, got " + Shown(t["skipAfterSeconds"]));
  }

  const json& promos = Require(root, "", "promotions");
  // An empty list is refused, so settings that are returned hold at least one promotion.
  if (!promos.is_array() || promos.empty()) Fail("promotions", "expected a list of promotions, got " + Shown(promos));
  for (size_t i = 0; i < promos.size(); ++i) {
    Promotion p = ReadPromotion(promos[i], Index("promotions", i));
    // Compares with the promotions already accepted, so the later of two equal ids is blamed: with
    // ids a, b, a the error names index 2. The push must follow this loop, or the entry would be
    // compared with itself.
    for (const Promotion& q : s.promotions)
      if (q.id == p.id) Fail(Index("promotions", i) + ".id", "used twice, got " + Shown(json(p.id)));
    s.promotions.push_back(std::move(p));
  }
  return s;
}

}  // namespace

std::optional<HouseAdSettings> ParseAdsData(const std::string& text, const std::string& source, std::string& error) {
  return datafile::ParseDocument<HouseAdSettings>(text, source, error, &ReadAds);
}

std::optional<HouseAdSettings> LoadAdsData(const std::string& path, std::string& error) {
  std::optional<std::string> text = datafile::ReadTextFile(path, error);
  if (!text) return std::nullopt;
  // The path doubles as the source name for parse errors.
  return ParseAdsData(*text, path, error);
}
