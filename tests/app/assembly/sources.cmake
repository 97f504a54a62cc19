list(APPEND TEST_SOURCES
  tests/app/assembly/bullet_templates_test.cpp
  tests/app/assembly/gun_data_so_test.cpp
  tests/app/assembly/human_templates_test.cpp
)
