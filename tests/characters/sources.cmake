list(APPEND TEST_SOURCES
  tests/characters/human_rig_test.cpp
)
