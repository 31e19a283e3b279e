pq_prim_family(image_stats
  LEVEL_SOURCES set_8u.c count_in_range_8u.c min_max_8u.c sum_8u.c max_every_8u.c
  SOURCES image_stats_dispatch.c)
