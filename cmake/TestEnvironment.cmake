# The environment of every test: the pinned fonts (tests/support/fonts.conf) and, in the
# sanitizer build, the leak checker told to ignore what fontconfig, Pango's worker thread and
# SDL's D-Bus start-up keep for the life of the process, and only that
# (tests/support/lsan.supp); any other leak fails its test.
set(KV_TEST_FONTS "FONTCONFIG_FILE=${CMAKE_CURRENT_SOURCE_DIR}/tests/support/fonts.conf")
set(KV_TEST_LEAKS "LSAN_OPTIONS=reset:")
if(KV_SANITIZE)
  set(KV_TEST_LEAKS
      "LSAN_OPTIONS=set:suppressions=${CMAKE_CURRENT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")
endif()

# Gives tests made with add_test that environment.
function(kv_test_environment)
  set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT "${KV_TEST_FONTS}" ENVIRONMENT_MODIFICATION "${KV_TEST_LEAKS}")
endfunction()
