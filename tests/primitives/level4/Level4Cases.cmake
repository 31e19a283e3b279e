# The level-4 program: one statically linked GoogleTest program that runs the
# cross-level cases of every registered family at levels 0 and 4, natively
# on a processor with AVX-512, elsewhere as the first process of an emulated
# machine (run_level4.sh). Not built under the sanitizers, which cannot link
# statically. A family with a level-4 copy registers its cases in one line:
#
#   pq_level4_cases(<family> CASES Suite.Case Suite2.* ... SOURCES a.cpp ...
#                   [LIBS lib ...] [INCLUDES dir ...])
#
# CASES are GoogleTest filter patterns (no exclusions); SOURCES hold them and
# what they need, relative to the calling folder.
if(NOT PQ_SANITIZE)
  add_executable(prim_level4
    ${CMAKE_CURRENT_LIST_DIR}/prim_level4_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prim_level4_families.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prim_level4_guest.cpp)
  target_link_libraries(prim_level4 PRIVATE pqprim pqprim_testsupport GTest::gtest)
  target_link_options(prim_level4 PRIVATE -static)
  target_include_directories(prim_level4 PRIVATE
    ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/level4)
  pq_warnings(prim_level4)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/level4/prim_level4_families.inc
       CONTENT "$<JOIN:$<TARGET_PROPERTY:prim_level4,PQ_LEVEL4_FAMILIES>,\n>\n")
endif()

function(pq_level4_cases family)
  cmake_parse_arguments(F "" "" "CASES;SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT TARGET prim_level4)
    return()
  endif()
  if(NOT F_CASES)
    message(FATAL_ERROR "pq_level4_cases(${family}): no CASES")
  endif()
  foreach(c IN LISTS F_CASES)
    if(c MATCHES "[-:\"]")
      message(FATAL_ERROR "pq_level4_cases(${family}): '${c}' is not one plain pattern")
    endif()
  endforeach()
  string(JOIN ":" cases ${F_CASES})
  target_sources(prim_level4 PRIVATE ${F_SOURCES})
  target_link_libraries(prim_level4 PRIVATE ${F_LIBS})
  target_include_directories(prim_level4 PRIVATE ${F_INCLUDES})
  set_property(TARGET prim_level4 APPEND PROPERTY PQ_LEVEL4_FAMILIES
               "PQ_LEVEL4_FAMILY(\"${family}\", \"${cases}\")")
endfunction()
