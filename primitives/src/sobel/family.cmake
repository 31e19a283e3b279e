# Sobel derivative filters. Only level 0 has copies of its own so far; the
# dispatch tables send the other levels to it (sobel_dispatch.c).
pq_prim_family(sobel
  LEVELS 0
  LEVEL_SOURCES sobel_row_kernels_s0.cpp sobel_driver_s0.cpp sobel_filters_s0.cpp
                sobel_buffer_size_s0.cpp
  SOURCES sobel_dispatch.c)
