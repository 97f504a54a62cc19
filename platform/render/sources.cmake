list(APPEND ENGINE_SOURCES
  platform/render/animator.cpp
  platform/render/camera.cpp
  platform/render/image_file.cpp
  platform/render/line_renderer.cpp
  platform/render/mesh.cpp
  platform/render/mesh_renderer.cpp
  platform/render/particle_system.cpp
  platform/render/render_geometry.cpp
  platform/render/screen.cpp
  platform/render/sprite.cpp
  platform/render/sprite_renderer.cpp
  platform/render/texture.cpp
)
