#pragma once

#include <string_view>

namespace game {

/// What the screens tell analytics: a popup shown, a gun bought or lent, an offer taken. The screens sit
/// below the analytics, so whoever assembles the scene hands each screen one of these; a screen without one
/// reports nothing and plays the same. Each call is made at the moment it names, on the main thread.
class ScreenReports {
 public:
  virtual ~ScreenReports() = default;
  /// The rating popup is shown.
  virtual void LogRateUsShow() = 0;
  /// The rating popup's rate button is pressed with five stars chosen.
  virtual void LogRateUs5Stars() = 0;
  /// The gun shop opens on LEVEL.
  virtual void LogOpenShop(int level) = 0;
  /// ITEMNAME is bought with coins in the gun shop, before the coins are taken.
  virtual void LogBuyInShop(int level, std::string_view itemName) = 0;
  /// ITEMNAME is bought with coins on the end-of-level row of guns, before the coins are taken.
  virtual void LogBuyInEndLevelPanel(int level, std::string_view itemName) = 0;
  /// A try-out offer (a gun's name, or unlimited ammunition) is granted.
  virtual void LogUseTryOut(int level, std::string_view itemName) = 0;
  /// The limited offer's gun ITEMNAME is granted.
  virtual void LogGetLimitedOffer(int level, std::string_view itemName) = 0;
};

}  // namespace game
