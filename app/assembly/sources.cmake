list(APPEND GAME_SOURCES
  app/assembly/ads_assembly.cpp
  app/assembly/bullet_templates.cpp
  app/assembly/game_initializer.cpp
  app/assembly/gun_data_so.cpp
  app/assembly/human_templates.cpp
  app/assembly/map_template_creator.cpp
  app/assembly/map_templates.cpp
  app/assembly/popups_assembly.cpp
  app/assembly/services_assembly.cpp
)
