list(APPEND GAME_SOURCES
  presentation/audio_manager.cpp
  presentation/back_ground_manager.cpp
  presentation/explosion_fx.cpp
  presentation/fx_manager.cpp
  presentation/fx_size_controller.cpp
  presentation/resposive_camera.cpp
  presentation/sky_backdrops.cpp
  presentation/sound_data_so.cpp
  presentation/update_bg_material_as_real_time.cpp
  presentation/vibration.cpp
)
