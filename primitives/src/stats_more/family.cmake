# Inner kernels of the statistics set for further layouts and element types.
# Nothing dispatches to them; they exist for slots 0 to 2 only.
pq_prim_family(stats_more
  LEVELS 0 1 2
  LEVEL_SOURCES row_fill.c row_copy.c masked.c channel_copy.c count_8u_more.c count_32f.c
                min_max_8u_one.c min_max_8u_multi.c find_first_8u.c sum_8u_more.c)
# Slot 2 is slot 0's instructions in VEX form: the compiler's own vectorizing
# must not reach for 256-bit registers either.
target_compile_options(pqprim_stats_more_s2 PRIVATE -mprefer-vector-width=128)
