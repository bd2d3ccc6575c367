# The level play manager and its HUD side, GameplayUi and DamageSplat. Include it from a
# directory below game/ (included once; later includes return at once).
get_property(_ash_gameplay_added GLOBAL PROPERTY ASH_GAMEPLAY_SOURCES_ADDED)
if(_ash_gameplay_added)
  return()
endif()
set_property(GLOBAL PROPERTY ASH_GAMEPLAY_SOURCES_ADDED TRUE)

set(ASH_GAMEPLAY_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")
target_sources(ash_game PRIVATE
  ${ASH_GAMEPLAY_DIR}/Gameplay.cpp
  ${ASH_GAMEPLAY_DIR}/Gameplay_waves.cpp
  ${ASH_GAMEPLAY_DIR}/Gameplay_leave.cpp
  ${ASH_GAMEPLAY_DIR}/Gameplay_hud.cpp
  ${ASH_GAMEPLAY_DIR}/GameplayUi.cpp
  ${ASH_GAMEPLAY_DIR}/DamageSplat.cpp)

# The spawn wiring touches the zombie components. Whether their sources are part of ash_game is
# known only once every game area has been read, so the choice waits for the end of game/;
# without them a logging stand-in keeps the rest linkable.
function(_ash_gameplay_pick_wiring)
  get_target_property(_srcs ash_game SOURCES)
  list(FILTER _srcs INCLUDE REGEX "zombiepathfind\\.cpp$")
  if(_srcs)
    target_sources(ash_game PRIVATE ${ASH_GAMEPLAY_DIR}/Gameplay_zombies.cpp)
  else()
    message(STATUS "Gameplay: zombie components not in the build; spawned zombies are not wired")
    target_sources(ash_game PRIVATE ${ASH_GAMEPLAY_DIR}/Gameplay_zombies_pending.cpp)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${ASH_GAMEPLAY_DIR}/.. CALL _ash_gameplay_pick_wiring)
