# CMake generated Testfile for 
# Source directory: /work/wt/backend/tests/backend
# Build directory: /work/wt/backend/build-rel/tests/backend
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[tst_SnapshotClientPatch]=] "/work/wt/backend/build-rel/tests/backend/tst_SnapshotClientPatch")
set_tests_properties([=[tst_SnapshotClientPatch]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/backend/CMakeLists.txt;1;marlowfin_add_test;/work/wt/backend/tests/backend/CMakeLists.txt;0;")
add_test([=[tst_SnapshotClient]=] "/work/wt/backend/build-rel/tests/backend/tst_SnapshotClient")
set_tests_properties([=[tst_SnapshotClient]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/backend/CMakeLists.txt;2;marlowfin_add_test;/work/wt/backend/tests/backend/CMakeLists.txt;0;")
add_test([=[tst_APIArgs]=] "/work/wt/backend/build-rel/tests/backend/tst_APIArgs")
set_tests_properties([=[tst_APIArgs]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/backend/CMakeLists.txt;3;marlowfin_add_test;/work/wt/backend/tests/backend/CMakeLists.txt;0;")
add_test([=[tst_CookieJar]=] "/work/wt/backend/build-rel/tests/backend/tst_CookieJar")
set_tests_properties([=[tst_CookieJar]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/backend/CMakeLists.txt;4;marlowfin_add_test;/work/wt/backend/tests/backend/CMakeLists.txt;0;")
add_test([=[tst_KeyringSecretStore]=] "/work/wt/backend/build-rel/tests/backend/tst_KeyringSecretStore")
set_tests_properties([=[tst_KeyringSecretStore]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/backend/CMakeLists.txt;8;marlowfin_add_test;/work/wt/backend/tests/backend/CMakeLists.txt;0;")
add_test([=[tst_KeyringSecretStoreNoBus]=] "/work/wt/backend/build-rel/tests/backend/tst_KeyringSecretStoreNoBus")
set_tests_properties([=[tst_KeyringSecretStoreNoBus]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/backend/CMakeLists.txt;10;marlowfin_add_test;/work/wt/backend/tests/backend/CMakeLists.txt;0;")
add_test([=[tst_API]=] "/work/wt/backend/build-rel/tests/backend/tst_API")
set_tests_properties([=[tst_API]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/backend/CMakeLists.txt;13;marlowfin_add_test;/work/wt/backend/tests/backend/CMakeLists.txt;0;")
