# Every folder of src/ is one library whose sources are the .cpp files found there,
# so that adding a unit needs no edit of the build files.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

function(tav_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Every library a target links, directly or through others.
function(tav_collect_links target result)
  set(seen ${${result}})
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT links)
    return()
  endif()
  foreach(link IN LISTS links)
    if(link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${link})
    if(TARGET ${link})
      tav_collect_links(${link} seen)
    endif()
  endforeach()
  set(${result} ${seen} PARENT_SCOPE)
endfunction()

# Stops the configuration when the target links any of the libraries named after it.
function(tav_forbid_links target)
  set(links "")
  tav_collect_links(${target} links)
  foreach(forbidden IN LISTS ARGN)
    if(forbidden IN_LIST links)
      message(FATAL_ERROR "${target} links ${forbidden}, which it must not reach (links: ${links})")
    endif()
  endforeach()
endfunction()

# One GoogleTest executable per folder of tests/, registered with CTest. Its main
# (tests/common/TestMain.cpp) runs the tests of each process in a folder of their own.
function(tav_test_suite dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  add_executable(${name} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/common/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # A suite that can drive windows fails a test that leaves an exception report untaken.
  set(links ${ARG_DEPS})
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep})
      tav_collect_links(${dep} links)
    endif()
  endforeach()
  if("tav_ui" IN_LIST links)
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/common/DriverReportCheck.cpp)
  endif()
  # The repository's folder for tests that read its files: a compiler cache may make __FILE__
  # relative to the build.
  target_compile_definitions(${name} PRIVATE TAVRION_REPO_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(${name} tavrion_data)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600)
endfunction()

# The game opens the INI file named after the running program, in its folder: a benchmark
# program that starts the game's windows gets a copy of the shipped one. (A test program finds
# one in the folder its main makes.)
function(tav_ini_beside target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/tavrion.INI
            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.INI)
endfunction()
