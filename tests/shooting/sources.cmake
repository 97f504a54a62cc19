list(APPEND TEST_SOURCES
  tests/shooting/aim_system_test.cpp
  tests/shooting/bullet_base_d2d_test.cpp
  tests/shooting/bullet_kind_factory_test.cpp
  tests/shooting/bullet_kinds_test.cpp
  tests/shooting/bullet_manager_test.cpp
  tests/shooting/bullet_templates_test.cpp
  tests/shooting/d2d_explosion_hdx_test.cpp
  tests/shooting/gun_data_so_test.cpp
  tests/shooting/gun_manager_test.cpp
  tests/shooting/one_shot_sign_test.cpp
  tests/shooting/path_creator_mini_test.cpp
  tests/shooting/player_resources_controller_test.cpp
  tests/shooting/player_test.cpp
)
