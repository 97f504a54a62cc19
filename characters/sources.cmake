list(APPEND GAME_SOURCES
  characters/animation_component.cpp
  characters/enemy.cpp
  characters/enemy_animation_component.cpp
  characters/enemy_manager.cpp
  characters/human.cpp
  characters/human_fx_component.cpp
  characters/human_physic_component.cpp
  characters/human_rig.cpp
  characters/player_animation_component.cpp
  characters/rag_doll_component.cpp
  characters/stick_component.cpp
)
