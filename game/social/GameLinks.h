#pragma once
// Addresses and texts the game hands to the desktop: its store page, the studio's other listing,
// the feedback address and the share texts. Defaults are built in; data/links.json may replace
// any of them.
#include <string>

struct GameLinks {
  std::string storePage;      // the game's own store listing (rate prompt, share text)
  std::string moreGames;      // the studio's listing ("more games")
  std::string feedbackEmail;  // where the rate prompt's feedback goes
  std::string otherAppLink;   // the text share's link
  std::string otherAppText;   // the screenshot share's promotional text

  // The links in use (loaded once from the data folder, else the defaults).
  static const GameLinks& Get();
};
