list(APPEND GAME_SOURCES
  presentation/back_ground_manager.cpp
  presentation/fx_manager.cpp
  presentation/fx_size_controller.cpp
  presentation/resposive_camera.cpp
  presentation/sky_backdrops.cpp
  presentation/update_bg_material_as_real_time.cpp
)
