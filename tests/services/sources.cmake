list(APPEND TEST_SOURCES
  tests/services/game_services_test.cpp
  tests/services/remote_config_manager_test.cpp
  tests/services/sdk_initializer_test.cpp
)
