# Debian's OpenCV image-processing library as an independent oracle for the
# image kernels: tests and benchmarks only, never linked into pqprim. Debian's
# -dev packages for core and imgproc ship no CMake or pkg-config files, so the
# header and the two libraries are looked up directly. Defines the imported
# target pq::opencv_oracle when all three are found.
if(TARGET pq::opencv_oracle)
  return()
endif()
find_path(PQ_OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_library(PQ_OPENCV_CORE_LIB opencv_core)
find_library(PQ_OPENCV_IMGPROC_LIB opencv_imgproc)
if(PQ_OPENCV_INCLUDE_DIR AND PQ_OPENCV_CORE_LIB AND PQ_OPENCV_IMGPROC_LIB)
  add_library(pq::opencv_oracle INTERFACE IMPORTED)
  # A system include: OpenCV's headers are not held to our warning flags.
  set_target_properties(pq::opencv_oracle PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${PQ_OPENCV_INCLUDE_DIR}"
    INTERFACE_INCLUDE_DIRECTORIES "${PQ_OPENCV_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${PQ_OPENCV_IMGPROC_LIB};${PQ_OPENCV_CORE_LIB}")
  message(STATUS "OpenCV oracle: ${PQ_OPENCV_IMGPROC_LIB}")
else()
  message(STATUS "OpenCV oracle not found: its tests and benchmark are left out "
                 "(scripts/setup.sh installs libopencv-imgproc-dev)")
endif()
