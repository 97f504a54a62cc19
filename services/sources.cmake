list(APPEND GAME_SOURCES
  services/game_services.cpp
  services/report_player_task.cpp
  services/rest_client.cpp
  services/services_init.cpp
)
