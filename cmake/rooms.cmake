# The rooms: each folder of src/ is a static library karvello_<room> of its
# .cpp files. Included by the program's build and by the fuzz targets' build,
# which set their compile options first; KARVELLO_VERSION is the version
# string that --version prints.
#
# A room names in DEPENDS exactly the rooms whose headers it includes: those
# its own files include, and those that their headers include in turn. It
# links them PRIVATE, so it sees their headers and no others (each room's
# folder is offered through a directory of its own in the build tree that
# holds only a link to it): a room it uses but does not name fails the
# compile. A room named that is not used, or not yet made (not below it),
# fails the configure. From the bottom up, a new room is one line.
set(KARVELLO_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(KARVELLO_ROOT ${KARVELLO_ROOT} ABSOLUTE)

set(CURSES_NEED_WIDE TRUE)
set(CURSES_NEED_NCURSES TRUE)
find_package(Curses REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(LibArchive REQUIRED)

# The rooms that the given files include, as `#include "<room>/...`.
function(karvello_included_rooms result self)
  set(rooms)
  foreach(file ${ARGN})
    file(STRINGS ${file} lines REGEX "^#include \"[a-z0-9_]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"([a-z0-9_]+)/.*" "\\1" room "${line}")
      if(NOT room STREQUAL self)
        list(APPEND rooms ${room})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES rooms)
  set(${result} ${rooms} PARENT_SCOPE)
endfunction()

# The rooms that the given rooms' headers bring with them.
function(karvello_rooms_with_headers result)
  set(rooms ${ARGN})
  foreach(room ${ARGN})
    get_property(brought GLOBAL PROPERTY KARVELLO_HEADER_ROOMS_${room})
    list(APPEND rooms ${brought})
  endforeach()
  list(REMOVE_DUPLICATES rooms)
  list(SORT rooms)
  set(${result} ${rooms} PARENT_SCOPE)
endfunction()

function(karvello_room name)
  cmake_parse_arguments(ROOM "" "" "DEPENDS" ${ARGN})
  set(folder ${KARVELLO_ROOT}/src/${name})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
  set(view ${CMAKE_BINARY_DIR}/rooms/${name})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${folder} ${view}/${name} SYMBOLIC)
  add_library(karvello_${name} STATIC ${sources})
  target_include_directories(karvello_${name} PUBLIC ${view})

  karvello_included_rooms(direct ${name} ${sources} ${headers})
  karvello_included_rooms(byHeaders ${name} ${headers})
  karvello_rooms_with_headers(needed ${direct})
  karvello_rooms_with_headers(brought ${byHeaders})
  set_property(GLOBAL PROPERTY KARVELLO_HEADER_ROOMS_${name} ${brought})

  set(named ${ROOM_DEPENDS})
  list(SORT named)
  foreach(below ${named})
    if(NOT TARGET karvello_${below})
      message(FATAL_ERROR "room ${name} names ${below}, which is not a room below it")
    endif()
    target_link_libraries(karvello_${name} PRIVATE karvello_${below})
  endforeach()
  if(NOT "${named}" STREQUAL "${needed}")
    string(REPLACE ";" " " needed "${needed}")
    message(FATAL_ERROR "room ${name}: DEPENDS must name the rooms it includes: ${needed}")
  endif()
  set_property(GLOBAL APPEND PROPERTY KARVELLO_ROOMS ${name})
endfunction()

karvello_room(text)
karvello_room(signals)
karvello_room(pc)
karvello_room(paths)
karvello_room(archive DEPENDS signals)
karvello_room(files DEPENDS archive paths signals text)
karvello_room(host DEPENDS pc signals text)
karvello_room(console DEPENDS host pc signals text)
karvello_room(keys DEPENDS pc text)
karvello_room(terminal DEPENDS console host keys pc signals text)
karvello_room(video DEPENDS pc)
karvello_room(windows DEPENDS console pc text video)
karvello_room(stations DEPENDS text)
karvello_room(log_names DEPENDS text)
karvello_room(analysis DEPENDS files log_names stations text)
karvello_room(report DEPENDS analysis files signals stations text)
karvello_room(progress DEPENDS files paths signals text)
karvello_room(watch DEPENDS log_names paths signals)
karvello_room(screen DEPENDS analysis console files host pc stations text video windows)
karvello_room(ledger DEPENDS analysis files paths report stations text)
karvello_room(history DEPENDS analysis files ledger report stations text)
karvello_room(history_screen DEPENDS analysis console files host ledger pc report stations text video windows)
karvello_room(control DEPENDS analysis console files history history_screen host ledger paths pc progress report screen signals stations terminal text video watch windows)

# ncursesw, too, is loaded when the terminal host first starts
# (terminal/curses_calls.h): a plain run never maps it.
target_include_directories(karvello_terminal PUBLIC ${CURSES_INCLUDE_DIRS})
target_link_libraries(karvello_terminal PUBLIC ${CMAKE_DL_LIBS})
target_link_libraries(karvello_history PUBLIC nlohmann_json::nlohmann_json)
# libarchive is loaded when a file may be packed (archive/libarchive_calls.h):
# only its headers are used at build time.
target_include_directories(karvello_archive PUBLIC ${LibArchive_INCLUDE_DIRS})
target_link_libraries(karvello_archive PUBLIC ${CMAKE_DL_LIBS})
target_compile_definitions(karvello_control PRIVATE KARVELLO_VERSION="${KARVELLO_VERSION}")

# Every room's library, for the programs that reach into all of them (tests, fuzz targets).
get_property(KARVELLO_ROOMS GLOBAL PROPERTY KARVELLO_ROOMS)
set(KARVELLO_ROOM_LIBRARIES)
foreach(room ${KARVELLO_ROOMS})
  list(APPEND KARVELLO_ROOM_LIBRARIES karvello_${room})
endforeach()
