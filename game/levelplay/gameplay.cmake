# The level play manager and its HUD side, GameplayUi and DamageSplat. Included once (later
# includes return at once); paths are relative to this file.
get_property(_ash_gameplay_added GLOBAL PROPERTY ASH_GAMEPLAY_SOURCES_ADDED)
if(_ash_gameplay_added)
  return()
endif()
set_property(GLOBAL PROPERTY ASH_GAMEPLAY_SOURCES_ADDED TRUE)

set(_ash_gameplay_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(ash_game PRIVATE
  ${_ash_gameplay_dir}/Gameplay.cpp
  ${_ash_gameplay_dir}/Gameplay_waves.cpp
  ${_ash_gameplay_dir}/Gameplay_leave.cpp
  ${_ash_gameplay_dir}/Gameplay_hud.cpp
  ${_ash_gameplay_dir}/GameplayUi.cpp
  ${_ash_gameplay_dir}/DamageSplat.cpp)
# The spawn wiring touches the zombie components; without their library in the build a logging
# stand-in keeps the rest linkable.
if(EXISTS ${_ash_gameplay_dir}/../zombies/CMakeLists.txt)
  target_sources(ash_game PRIVATE ${_ash_gameplay_dir}/Gameplay_zombies.cpp)
else()
  target_sources(ash_game PRIVATE ${_ash_gameplay_dir}/Gameplay_zombies_pending.cpp)
endif()
