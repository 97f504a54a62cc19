list(APPEND TEST_SOURCES
  tests/shooting/guns/gun_art_test.cpp
  tests/shooting/guns/gun_manager_test.cpp
)
