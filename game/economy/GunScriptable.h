#pragma once
// One level of one weapon, as the designers author it (data/weapons.json). The four bars are
// fill fractions for the weapon page; prices are what reaching this level costs (level 0: the
// purchase price); `updateversion` equals the entry's index in its list and picks the in-level
// model variant.
#include <string>

class GunScriptable {
 public:
  std::string name;     // label of the entry
  float Damage = 0;     // damage bar, [0, 1]
  float recoil = 0;     // stability bar, [0, 1]
  float capacity = 0;   // magazine-capacity bar, [0, 1]
  float FireRate = 0;   // fire-rate bar, [0, 1]
  int gold = 0;         // >= 0
  int cash = 0;         // >= 0
  int updateversion = 0;
  int star = 0;         // stars shown, [0, kMaxStars]

  static constexpr int kMaxStars = 5;  // star objects per weapon on the pages
};
