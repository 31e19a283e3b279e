# LOCAL FALLBACK until the runtime and image-fill branches are merged.
pq_prim_family(fallback
  LEVEL_SOURCES basics.c
  SOURCES dispatch.c)
