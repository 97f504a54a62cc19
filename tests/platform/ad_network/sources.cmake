list(APPEND TEST_SOURCES
  tests/platform/ad_network/test_ad_network_test.cpp
  tests/platform/ad_network/test_ad_screen_test.cpp
)
