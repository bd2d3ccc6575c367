#pragma once
// Addresses and texts the game hands to the desktop: its store page, the studio's other listing,
// the feedback address and the share texts. Defaults are built in; data/links.json may replace
// any of them. The game reads the file at start and stops on a fault (GameSetup); only where
// nothing loaded it (tests, tools) does Get() fall back to the defaults on a bad file.
#include <optional>
#include <string>

struct GameLinks {
  std::string storePage;      // the game's own store listing (rate prompt, share text)
  std::string moreGames;      // the studio's listing ("more games")
  std::string feedbackEmail;  // where the rate prompt's feedback goes
  std::string otherAppLink;   // the text share's link (another of the studio's games)
  std::string otherAppText;   // the screenshot share's promotional text (the link follows it)

  static GameLinks Defaults();

  // Reads links.json: an object with any of the five fields above and no others. Addresses are
  // http(s) without spaces, the feedback address is a plain "name@domain" (it goes into a mailto
  // link unencoded), the text has no control characters but line breaks. The first fault gives
  // nullopt and "<file>: <field>: <what>, got <value>" in `error`.
  static std::optional<GameLinks> Load(const std::string& path, std::string& error);
  static std::optional<GameLinks> Parse(const std::string& text, const std::string& source, std::string& error);

  // The links in use: on the first call data/links.json is read (DataPath); a missing or bad file
  // is logged and the defaults are used.
  static const GameLinks& Get();
  // Replaces the links in use (tests, tools).
  static void Use(const GameLinks& links);
};
