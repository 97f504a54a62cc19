list(APPEND ENGINE_SOURCES
  util/component_extension.cpp
)
