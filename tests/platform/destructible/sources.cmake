list(APPEND TEST_SOURCES
  tests/platform/destructible/destructible_observer_test.cpp
  tests/platform/destructible/destructible_sprite_test.cpp
)
