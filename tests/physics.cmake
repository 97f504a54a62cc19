list(APPEND TEST_SOURCES
  tests/platform/physics_test.cpp
  tests/platform/pixel_outline_test.cpp
  tests/platform/destructible_sprite_test.cpp
)
