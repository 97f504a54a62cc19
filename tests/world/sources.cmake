list(APPEND TEST_SOURCES
  tests/world/map_object_manager_test.cpp
  tests/world/map_objects_test.cpp
)
