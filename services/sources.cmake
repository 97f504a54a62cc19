list(APPEND GAME_SOURCES
  services/internet_connection_checking.cpp
  services/remote_config_manager.cpp
  services/screen_sleep_checker.cpp
  services/service_popups.cpp
  services/sdk_initializer.cpp
  services/splash_scene.cpp
)
