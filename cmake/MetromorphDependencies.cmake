# Every third-party library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)

# Debian's Bullet config file is broken: use the module.
find_package(Bullet REQUIRED)
if(NOT TARGET mm::bullet)
  add_library(mm::bullet INTERFACE IMPORTED)
  target_include_directories(mm::bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(mm::bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# Recast/Detour ship no config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  if(NOT TARGET recast::${lib})
    add_library(recast::${lib} UNKNOWN IMPORTED)
    set_target_properties(recast::${lib} PROPERTIES
      IMPORTED_LOCATION ${RECAST_${lib}_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
  endif()
endforeach()

if(MM_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()
if(MM_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
