list(APPEND TEST_SOURCES
  tests/app/ads_start_up_test.cpp
  tests/app/campaign_scenario_test.cpp
  tests/app/first_level_scenario_test.cpp
  tests/app/game_app_test.cpp
  tests/app/level_editor_scenario_test.cpp
  tests/app/level_editor_test.cpp
  tests/app/level_history_test.cpp
  tests/app/level_instance_test.cpp
  tests/app/level_option_test.cpp
  tests/app/level_simulation_test.cpp
  tests/app/level_solver_test.cpp
  tests/app/panels_scenario_test.cpp
  tests/app/popups_scenario_test.cpp
  tests/app/screens_scenario_test.cpp
  tests/app/startup_art_test.cpp
  tests/app/tutorial_scenario_test.cpp
)
