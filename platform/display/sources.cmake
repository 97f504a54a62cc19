list(APPEND ENGINE_SOURCES
  platform/display/display.cpp
  platform/display/pointer_translator.cpp
)
