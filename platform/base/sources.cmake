list(APPEND ENGINE_SOURCES
  platform/base/log.cpp
  platform/base/main_thread_queue.cpp
  platform/base/object.cpp
  platform/base/random.cpp
)
