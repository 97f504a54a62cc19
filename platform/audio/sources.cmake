list(APPEND ENGINE_SOURCES
  platform/audio/audio_mixer.cpp
  platform/audio/audio_source.cpp
  platform/audio/sound_bank.cpp
)
