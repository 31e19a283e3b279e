pq_prim_family(vec
  LEVEL_SOURCES prim_vec_alloc.c prim_vec_fill.c prim_vec_copy.c prim_vec_max.c
                prim_vec_add_product.c prim_vec_extra.c
  SOURCES prim_vec_dispatch.c)
