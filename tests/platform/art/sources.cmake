list(APPEND TEST_SOURCES
  tests/platform/art/art_kit_test.cpp
  tests/platform/art/baked_art_test.cpp
)
