list(APPEND ENGINE_SOURCES
  platform/art/art_kit.cpp
  platform/art/baked_art.cpp
  platform/art/figure_kit.cpp
  platform/art/painter.cpp
)
