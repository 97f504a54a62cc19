list(APPEND ENGINE_SOURCES
  platform/ui_toolkit/button.cpp
  platform/ui_toolkit/canvas.cpp
  platform/ui_toolkit/detail/text_rasterizer.cpp
  platform/ui_toolkit/event_system.cpp
  platform/ui_toolkit/graphic.cpp
  platform/ui_toolkit/grid_layout_group.cpp
  platform/ui_toolkit/image.cpp
  platform/ui_toolkit/rect_transform.cpp
  platform/ui_toolkit/selectable.cpp
  platform/ui_toolkit/slider.cpp
  platform/ui_toolkit/text.cpp
  platform/ui_toolkit/ui_elements.cpp
  platform/ui_toolkit/ui_tweens.cpp
)
