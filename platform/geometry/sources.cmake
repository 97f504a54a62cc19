list(APPEND ENGINE_SOURCES
  platform/geometry/pixel_outline.cpp
  platform/geometry/polygon_decomposition.cpp
)
