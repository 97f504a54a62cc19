list(APPEND TEST_SOURCES
  tests/platform/render/animator_test.cpp
  tests/platform/render/camera_test.cpp
  tests/platform/render/particle_system_test.cpp
  tests/platform/render/renderers_test.cpp
)
