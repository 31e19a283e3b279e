pq_prim_family(edge
  LEVEL_SOURCES canny.c abs_diff.c
  SOURCES edge_dispatch.c)
# Single-precision products compared with the gradient: no fused multiply-add.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/canny.c PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
