list(APPEND TEST_SOURCES
  tests/shooting/d2d_explosion_hdx_test.cpp
)
