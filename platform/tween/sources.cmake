list(APPEND ENGINE_SOURCES
  platform/tween/detail/tween_core.cpp
  platform/tween/tween.cpp
)
