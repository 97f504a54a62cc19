list(APPEND GAME_SOURCES
  app/device_startup.cpp
  app/game_app.cpp
  app/game_scenes.cpp
  app/human_rig_preview_scene.cpp
  app/level_authoring_scene.cpp
  app/level_editor.cpp
  app/level_instance.cpp
  app/level_prover.cpp
  app/level_session.cpp
  app/level_simulation.cpp
  app/level_solutions.cpp
  app/level_solver.cpp
  app/persistent_scene.cpp
  app/showcase_scene.cpp
  app/startup_art.cpp
  app/state_hash.cpp
)
