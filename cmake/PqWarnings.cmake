# pq_warnings(target): the project's warning set for code we own.
function(pq_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(PQ_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports uninitialised reads inside the standard library under the sanitizers
    # (std::function in std::regex, std::optional) that are not there.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(PQ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# pq_engine_flags(target): results must not depend on the compiler fusing multiply-adds.
function(pq_engine_flags target)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()
