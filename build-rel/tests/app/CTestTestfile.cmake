# CMake generated Testfile for 
# Source directory: /work/wt/backend/tests/app
# Build directory: /work/wt/backend/build-rel/tests/app
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[tst_SingleInstance]=] "/work/wt/backend/build-rel/tests/app/tst_SingleInstance")
set_tests_properties([=[tst_SingleInstance]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/app/CMakeLists.txt;1;marlowfin_add_test;/work/wt/backend/tests/app/CMakeLists.txt;0;")
add_test([=[tst_AppDelegate]=] "/work/wt/backend/build-rel/tests/app/tst_AppDelegate")
set_tests_properties([=[tst_AppDelegate]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/app/CMakeLists.txt;2;marlowfin_add_test;/work/wt/backend/tests/app/CMakeLists.txt;0;")
