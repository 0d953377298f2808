# Small helpers shared by the module CMakeLists files.

# tavrin_add_program(<name> SOURCES...): an executable placed in the assembled program folder.
function(tavrin_add_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tavrin_options)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAVRIN_PROGRAM_DIR})
endfunction()

# tavrin_add_gtest(<name> SOURCES... LIBS... [PLATFORM platform]): a GoogleTest executable
# registered with CTest. GUI tests run on Qt's offscreen platform so that they need no display;
# PLATFORM gives that platform with its options (its screens, say).
function(tavrin_add_gtest name)
  cmake_parse_arguments(T "" "PLATFORM" "SOURCES;LIBS" ${ARGN})
  if(NOT T_PLATFORM)
    set(T_PLATFORM offscreen)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tavrin_options GTest::gtest GTest::gtest_main ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    TAVRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAVRIN_PROGRAM_DIR="${TAVRIN_PROGRAM_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    # The C locale, so that the language of a first start (which follows the locale) is the same
    # on every machine.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM};LC_ALL=C.UTF-8;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()

# tavrin_add_fuzzer(<name> SOURCES... LIBS... CORPUS dir): a libFuzzer target and a short CTest run of it.
function(tavrin_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE tavrin_options ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp
            sh -c "mkdir -p '${work}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -print_final_stats=0 '${work}' '${F_CORPUS}'")
  # One line per target for fuzz/run_fuzzers.sh: the executable and its seed corpus.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${name}.txt
       CONTENT "$<TARGET_FILE:${name}>\n${F_CORPUS}\n")
endfunction()

# tavrin_add_module_folders(): adds each folder two levels down (one per module, as desk/window)
# that has a CMakeLists.txt; the tests, benchmarks and fuzz targets are laid out so.
function(tavrin_add_module_folders)
  file(GLOB dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/*)
  foreach(dir IN LISTS dirs)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# tavrin_link_closure(<target> <out-var>): every library <target> links, directly or through the
# libraries it links (their LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES, PRIVATE ones included),
# as written in those properties. $<LINK_ONLY:x> and $<BUILD_INTERFACE:x> count as x; other
# generator expressions are kept as they are written.
function(tavrin_link_closure target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
      continue()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${current} ${property})
      if(NOT links)
        continue()
      endif()
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<(LINK_ONLY|BUILD_INTERFACE):(.*)>$" "\\2" link "${link}")
        if(NOT link STREQUAL "")
          list(APPEND pending "${link}")
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()
