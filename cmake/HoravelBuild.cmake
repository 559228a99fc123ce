# Warnings, sanitizers and the helpers every folder uses to declare its targets.

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)

if(HORAVEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(HORAVEL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "HORAVEL_FUZZ needs clang (libFuzzer)")
endif()

# horavel_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with CTest.
function(horavel_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# horavel_fuzz(NAME SOURCE LIBS... CORPUS dir): a libFuzzer target, run briefly by CTest
# over its seed corpus so that it stays built and clean.
function(horavel_fuzz name)
  if(NOT HORAVEL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            $<TARGET_FILE:${name}> -max_total_time=5 -rss_limit_mb=2048 -timeout=10
            ${work} ${F_CORPUS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED ${name}-corpus)
  add_test(NAME ${name}-corpus COMMAND ${CMAKE_COMMAND} -E make_directory ${work})
  set_tests_properties(${name}-corpus PROPERTIES FIXTURES_SETUP ${name}-corpus)
endfunction()
