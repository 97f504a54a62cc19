list(APPEND ENGINE_SOURCES
  platform/physics_world.cpp
  platform/shape_colliders.cpp
  platform/polygon_decomposition.cpp
  platform/pixel_outline.cpp
  platform/destructible_sprite.cpp
  platform/destructible_collider.cpp
  platform/destructible_shapes.cpp
)
# The row loops of stamps are written to be vectorised; GCC's -O2 cost model
# would leave them scalar.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(platform/destructible_sprite.cpp PROPERTIES COMPILE_OPTIONS -fvect-cost-model=dynamic)
endif()
