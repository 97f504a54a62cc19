list(APPEND TEST_SOURCES
  tests/test_main.cpp
  tests/layering_test.cpp
  tests/platform/scene_model_test.cpp
  tests/platform/routine_test.cpp
  tests/platform/harness_test.cpp
)
