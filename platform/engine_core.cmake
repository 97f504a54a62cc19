list(APPEND ENGINE_SOURCES
  platform/main_thread_queue.cpp
  platform/object.cpp
  platform/component.cpp
  platform/transform.cpp
  platform/scene_object.cpp
  platform/scene.cpp
  platform/routine.cpp
  platform/engine.cpp
  platform/time.cpp
  platform/input.cpp
  platform/texture.cpp
  platform/harness.cpp
)
