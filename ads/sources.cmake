list(APPEND GAME_SOURCES
  ads/ads_bridge.cpp
  ads/ads_controller.cpp
  ads/ads_inter_behavior.cpp
  ads/ads_types.cpp
  ads/app_back_checker.cpp
  ads/audience_ads_manager.cpp
  ads/audience_manager.cpp
  ads/base_ads.cpp
  ads/google_ads_instances.cpp
  ads/iron_source_intances.cpp
  ads/max_instances.cpp
  ads/mopub_instances.cpp
  ads/network_names.cpp
)
