list(APPEND TEST_SOURCES
  tests/ads/ads_controller_test.cpp
  tests/ads/audience_pacing_test.cpp
  tests/ads/max_instances_test.cpp
)
