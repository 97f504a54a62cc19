list(APPEND ENGINE_SOURCES
  platform/destructible/destructible_collider.cpp
  platform/destructible/destructible_shapes.cpp
  platform/destructible/destructible_sprite.cpp
  platform/destructible/detail/destructible_grid.cpp
  platform/destructible/detail/destructible_kernels.cpp
  platform/destructible/detail/destructible_sampling.cpp
)
# The row loops of stamps are written to be vectorised; GCC's -O2 cost model
# would leave them scalar.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(platform/destructible/detail/destructible_kernels.cpp PROPERTIES COMPILE_OPTIONS -fvect-cost-model=dynamic)
endif()
