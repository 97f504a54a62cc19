list(APPEND GAME_SOURCES
  analytics/analytics_remote_settings.cpp
  analytics/button_click_log.cpp
  analytics/game_analytics.cpp
  analytics/gameplay_tracking.cpp
  analytics/screen_analytics.cpp
)
