list(APPEND TEST_SOURCES
  tests/platform/animator_test.cpp
  tests/platform/art_kit_test.cpp
  tests/platform/audio_test.cpp
  tests/platform/camera_test.cpp
  tests/platform/display_test.cpp
  tests/platform/event_system_test.cpp
  tests/platform/particle_system_test.cpp
  tests/platform/rect_transform_test.cpp
  tests/platform/renderers_test.cpp
  tests/platform/ui_tweens_test.cpp
)
