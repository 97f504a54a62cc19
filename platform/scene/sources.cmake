list(APPEND ENGINE_SOURCES
  platform/scene/component.cpp
  platform/scene/component_extension.cpp
  platform/scene/detail/engine_lifecycle.cpp
  platform/scene/engine.cpp
  platform/scene/engine_hooks.cpp
  platform/scene/frame_loop.cpp
  platform/scene/input.cpp
  platform/scene/routine.cpp
  platform/scene/scene.cpp
  platform/scene/scene_object.cpp
  platform/scene/time.cpp
  platform/scene/transform.cpp
)
