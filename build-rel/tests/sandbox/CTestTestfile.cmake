# CMake generated Testfile for 
# Source directory: /work/wt/backend/tests/sandbox
# Build directory: /work/wt/backend/build-rel/tests/sandbox
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[tst_AuthService]=] "/work/wt/backend/build-rel/tests/sandbox/tst_AuthService")
set_tests_properties([=[tst_AuthService]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/sandbox/CMakeLists.txt;2;marlowfin_add_test;/work/wt/backend/tests/sandbox/CMakeLists.txt;0;")
add_test([=[tst_SnapshotEndpoint]=] "/work/wt/backend/build-rel/tests/sandbox/tst_SnapshotEndpoint")
set_tests_properties([=[tst_SnapshotEndpoint]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/sandbox/CMakeLists.txt;3;marlowfin_add_test;/work/wt/backend/tests/sandbox/CMakeLists.txt;0;")
add_test([=[tst_RpcHandler]=] "/work/wt/backend/build-rel/tests/sandbox/tst_RpcHandler")
set_tests_properties([=[tst_RpcHandler]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/sandbox/CMakeLists.txt;4;marlowfin_add_test;/work/wt/backend/tests/sandbox/CMakeLists.txt;0;")
add_test([=[tst_Server]=] "/work/wt/backend/build-rel/tests/sandbox/tst_Server")
set_tests_properties([=[tst_Server]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/sandbox/CMakeLists.txt;5;marlowfin_add_test;/work/wt/backend/tests/sandbox/CMakeLists.txt;0;")
