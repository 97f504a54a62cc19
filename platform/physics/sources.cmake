list(APPEND ENGINE_SOURCES
  platform/physics/box2d/box2d_world.cpp
  platform/physics/box_collider2d.cpp
  platform/physics/circle_collider2d.cpp
  platform/physics/collider2d.cpp
  platform/physics/collision2d.cpp
  platform/physics/detail/setter_checks.cpp
  platform/physics/edge_collider2d.cpp
  platform/physics/fixed_joint2d.cpp
  platform/physics/hinge_joint2d.cpp
  platform/physics/joint2d.cpp
  platform/physics/physics2d.cpp
  platform/physics/physics_world.cpp
  platform/physics/polygon_collider2d.cpp
  platform/physics/rigidbody2d.cpp
)
