# CMake generated Testfile for 
# Source directory: /work/wt/backend/tests/state
# Build directory: /work/wt/backend/build-rel/tests/state
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[tst_LocalScope]=] "/work/wt/backend/build-rel/tests/state/tst_LocalScope")
set_tests_properties([=[tst_LocalScope]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/state/CMakeLists.txt;1;marlowfin_add_test;/work/wt/backend/tests/state/CMakeLists.txt;0;")
add_test([=[tst_Store]=] "/work/wt/backend/build-rel/tests/state/tst_Store")
set_tests_properties([=[tst_Store]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/state/CMakeLists.txt;2;marlowfin_add_test;/work/wt/backend/tests/state/CMakeLists.txt;0;")
