list(APPEND GAME_SOURCES
  presentation/audio_manager.cpp
  presentation/fx_manager.cpp
  presentation/resposive_camera.cpp
  presentation/sound_data_so.cpp
  presentation/vibration.cpp
)
