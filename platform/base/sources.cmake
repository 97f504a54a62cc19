list(APPEND ENGINE_SOURCES
  platform/base/data_folder.cpp
  platform/base/data_reader.cpp
  platform/base/log.cpp
  platform/base/main_thread_queue.cpp
  platform/base/number_text.cpp
  platform/base/object.cpp
  platform/base/random.cpp
)
