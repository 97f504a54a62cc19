list(APPEND TEST_SOURCES
  tests/core/event_dispatcher_test.cpp
  tests/core/game_manager_test.cpp
  tests/core/level_info_so_test.cpp
  tests/core/level_picker_test.cpp
  tests/core/level_variety_test.cpp
  tests/core/singleton_test.cpp
  tests/core/subscription_list_test.cpp
  tests/core/user_data_test.cpp
)
