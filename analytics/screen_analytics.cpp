/*
 * Passes each report a screen makes through the ScreenReports interface straight on to the
 * GameAnalytics function of the same name, with its arguments unchanged, so a screen needs to know
 * the interface alone.
 */
#include "analytics/screen_analytics.h"

#include "analytics/game_analytics.h"

namespace game {

ScreenReports& ScreenAnalytics::Instance() {
  // Built at the first call and kept to the end of the program; the language makes that first call
  // safe from several threads.
  static ScreenAnalytics instance;
  return instance;
}

void ScreenAnalytics::LogRateUsShow() { GameAnalytics::LogRateUsShow(); }
void ScreenAnalytics::LogRateUs5Stars() { GameAnalytics::LogRateUs5Stars(); }
void ScreenAnalytics::LogOpenShop(int level) { GameAnalytics::LogOpenShop(level); }

void ScreenAnalytics::LogBuyInShop(int level, std::string_view itemName) {
  GameAnalytics::LogBuyInShop(level, itemName);
}

void ScreenAnalytics::LogBuyInEndLevelPanel(int level, std::string_view itemName) {
  GameAnalytics::LogBuyInEndLevelPanel(level, itemName);
}

void ScreenAnalytics::LogUseTryOut(int level, std::string_view itemName) {
  GameAnalytics::LogUseTryOut(level, itemName);
}

void ScreenAnalytics::LogGetLimitedOffer(int level, std::string_view itemName) {
  GameAnalytics::LogGetLimitedOffer(level, itemName);
}

}  // namespace game
