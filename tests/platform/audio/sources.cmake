list(APPEND TEST_SOURCES
  tests/platform/audio/audio_test.cpp
)
