#pragma once

#include "ui/new_limited_offer_panel.h"

namespace game {

/// The earlier form of the day's gun offer, with the same fields and
/// behaviour. The scene builds only NewLimitedOfferPanel, and an offer needs
/// the start-up that UIManager gives that one alone, so this one never offers;
/// it stays so that a scene holding it still loads.
class LimitedOfferPanel : public NewLimitedOfferPanel {
 public:
  GAME_COMPONENT(LimitedOfferPanel)
};

}  // namespace game
