list(APPEND TEST_SOURCES
  tests/world/bomb_map_test.cpp
  tests/world/ground_shapes_test.cpp
  tests/world/map_object_manager_test.cpp
  tests/world/map_objects_test.cpp
)
