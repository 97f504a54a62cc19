list(APPEND GAME_SOURCES
  services/game_services.cpp
  services/internet_connection_checking.cpp
  services/remote_config_manager.cpp
  services/report_player_task.cpp
  services/rest_client.cpp
  services/screen_sleep_checker.cpp
  services/sdk_initializer.cpp
  services/service_popups.cpp
  services/services_init.cpp
  services/splash_scene.cpp
)
