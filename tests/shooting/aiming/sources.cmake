list(APPEND TEST_SOURCES
  tests/shooting/aiming/aim_system_test.cpp
  tests/shooting/aiming/one_shot_sign_test.cpp
  tests/shooting/aiming/path_creator_mini_test.cpp
)
