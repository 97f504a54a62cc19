list(APPEND ENGINE_SOURCES
  platform/ad_network/test_ad_network.cpp
  platform/ad_network/test_ad_screen.cpp
)
