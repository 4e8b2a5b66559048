# CMake generated Testfile for 
# Source directory: /work/wt/backend/tests/platform
# Build directory: /work/wt/backend/build-rel/tests/platform
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[tst_DesktopEntry]=] "/work/wt/backend/build-rel/tests/platform/tst_DesktopEntry")
set_tests_properties([=[tst_DesktopEntry]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/platform/CMakeLists.txt;1;marlowfin_add_test;/work/wt/backend/tests/platform/CMakeLists.txt;0;")
add_test([=[tst_StatusItem]=] "/work/wt/backend/build-rel/tests/platform/tst_StatusItem")
set_tests_properties([=[tst_StatusItem]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/platform/CMakeLists.txt;2;marlowfin_add_test;/work/wt/backend/tests/platform/CMakeLists.txt;0;")
