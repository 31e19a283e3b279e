pq_prim_family(runtime
  SOURCES prim_cpu_source.cpp prim_cpu_detect.cpp prim_slot_choice.cpp prim_dispatch_init.cpp
          prim_cache_size.cpp prim_cpu_info.cpp prim_aligned_alloc.c prim_fp_control.c)
