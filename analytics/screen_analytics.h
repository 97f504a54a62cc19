#pragma once

#include "ui/screen_reports.h"

#include <string_view>

namespace game {

/// The screens' reports as analytics events, sent through GameAnalytics. It holds nothing, so one serves every
/// screen of every scene.
class ScreenAnalytics final : public ScreenReports {
 public:
  /// The one the assembly hands to the screens.
  static ScreenReports& Instance();

  void LogRateUsShow() override;
  void LogRateUs5Stars() override;
  void LogOpenShop(int level) override;
  void LogBuyInShop(int level, std::string_view itemName) override;
  void LogBuyInEndLevelPanel(int level, std::string_view itemName) override;
  void LogUseTryOut(int level, std::string_view itemName) override;
  void LogGetLimitedOffer(int level, std::string_view itemName) override;
};

}  // namespace game
