list(APPEND TEST_SOURCES
  tests/analytics/game_analytics_test.cpp
)
