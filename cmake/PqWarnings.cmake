# pq_warnings(target): the project's warning set for code we own.
function(pq_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(PQ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# pq_engine_flags(target): results must not depend on the compiler fusing multiply-adds.
function(pq_engine_flags target)
  target_compile_options(${target} PRIVATE -ffp-contract=off)
endfunction()
