list(APPEND GAME_SOURCES
  feedback/audio_manager.cpp
  feedback/bullet_fx_component.cpp
  feedback/bullet_physic_component.cpp
  feedback/d2d_explosion_hdx.cpp
  feedback/explosion_fx.cpp
  feedback/physic_component_base.cpp
  feedback/sound_data_so.cpp
  feedback/vibration.cpp
)
