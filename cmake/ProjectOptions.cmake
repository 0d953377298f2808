# One interface target that every target of the project links: language standard, warnings,
# Qt strictness defines and, in the test build, the sanitizers.
add_library(tavrin_options INTERFACE)
target_compile_features(tavrin_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(tavrin_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(tavrin_options INTERFACE
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_KEYWORDS)

if(TAVRIN_SANITIZE)
  target_compile_options(tavrin_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tavrin_options INTERFACE -fsanitize=address,undefined)
  # Executables carry the sanitizers' run-time defaults; sanitizer_options.cpp says why.
  target_sources(tavrin_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/sanitizer_options.cpp>)
endif()

# The fuzz targets need coverage feedback from the project's libraries they link, so every target is
# compiled with the fuzzer's instrumentation in that build (clang only); tavrin_add_fuzzer links the
# fuzzer's runtime into the fuzz targets alone.
if(TAVRIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAVRIN_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  target_compile_options(tavrin_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
