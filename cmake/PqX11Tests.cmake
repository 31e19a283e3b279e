# Tests that need a real X server: each runs under xvfb-run on a screen of its own size, on
# Qt's xcb platform, and never under the sanitizers (real processes, real time).
find_program(PQ_XVFB_RUN xvfb-run)

# pq_add_x11_test(TARGET SCREEN 1280x1024 TIMEOUT 300)
function(pq_add_x11_test target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "SCREEN;TIMEOUT" "")
  add_test(NAME ${target}
    COMMAND ${PQ_XVFB_RUN} -a -s "-screen 0 ${ARG_SCREEN}x24" $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES
    LABELS no-sanitize
    ENVIRONMENT "QT_QPA_PLATFORM=xcb"
    TIMEOUT ${ARG_TIMEOUT})
endfunction()
