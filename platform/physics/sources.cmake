list(APPEND ENGINE_SOURCES
  platform/physics/physics_world.cpp
  platform/physics/shape_colliders.cpp
)
