list(APPEND TEST_SOURCES
  tests/presentation/sound_data_so_test.cpp
)
