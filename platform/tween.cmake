list(APPEND ENGINE_SOURCES
  platform/tween_core.cpp
  platform/tween.cpp
)
