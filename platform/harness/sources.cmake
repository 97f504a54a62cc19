list(APPEND ENGINE_SOURCES
  platform/harness/harness.cpp
)
