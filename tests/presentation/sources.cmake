list(APPEND TEST_SOURCES
  tests/presentation/backdrop_test.cpp
  tests/presentation/fx_manager_test.cpp
  tests/presentation/resposive_camera_test.cpp
  tests/presentation/sky_backdrops_test.cpp
)
