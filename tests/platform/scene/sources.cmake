list(APPEND TEST_SOURCES
  tests/platform/scene/engine_lifecycle_test.cpp
  tests/platform/scene/routine_test.cpp
  tests/platform/scene/scene_model_test.cpp
)
