list(APPEND TEST_SOURCES
  tests/shooting/projectiles/bullet_base_d2d_test.cpp
  tests/shooting/projectiles/bullet_kind_factory_test.cpp
  tests/shooting/projectiles/bullet_kinds_test.cpp
  tests/shooting/projectiles/bullet_manager_test.cpp
)
