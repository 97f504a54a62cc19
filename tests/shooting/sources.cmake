list(APPEND TEST_SOURCES
  tests/shooting/aim_system_test.cpp
  tests/shooting/d2d_explosion_hdx_test.cpp
  tests/shooting/one_shot_sign_test.cpp
  tests/shooting/path_creator_mini_test.cpp
  tests/shooting/player_test.cpp
)
