list(APPEND ENGINE_SOURCES
  platform/physics_world.cpp
  platform/shape_colliders.cpp
  platform/polygon_decomposition.cpp
  platform/pixel_outline.cpp
  platform/destructible_sprite.cpp
  platform/destructible_collider.cpp
  platform/destructible_shapes.cpp
)
