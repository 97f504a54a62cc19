list(APPEND TEST_SOURCES
  tests/characters/enemy_test.cpp
  tests/characters/human_rig_test.cpp
  tests/characters/human_test.cpp
  tests/characters/stick_component_test.cpp
)
