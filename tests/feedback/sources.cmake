list(APPEND TEST_SOURCES
  tests/feedback/audio_manager_test.cpp
  tests/feedback/d2d_explosion_hdx_test.cpp
  tests/feedback/sound_data_so_test.cpp
)
