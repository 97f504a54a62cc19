list(APPEND TEST_SOURCES
  tests/platform/ui_toolkit/event_system_test.cpp
  tests/platform/ui_toolkit/rect_transform_test.cpp
  tests/platform/ui_toolkit/text_test.cpp
  tests/platform/ui_toolkit/ui_tweens_test.cpp
)
