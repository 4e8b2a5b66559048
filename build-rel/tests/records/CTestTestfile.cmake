# CMake generated Testfile for 
# Source directory: /work/wt/backend/tests/records
# Build directory: /work/wt/backend/build-rel/tests/records
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[tst_JsonReader]=] "/work/wt/backend/build-rel/tests/records/tst_JsonReader")
set_tests_properties([=[tst_JsonReader]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/records/CMakeLists.txt;1;marlowfin_add_test;/work/wt/backend/tests/records/CMakeLists.txt;0;")
add_test([=[tst_AccountRecords]=] "/work/wt/backend/build-rel/tests/records/tst_AccountRecords")
set_tests_properties([=[tst_AccountRecords]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/records/CMakeLists.txt;2;marlowfin_add_test;/work/wt/backend/tests/records/CMakeLists.txt;0;")
add_test([=[tst_Payload]=] "/work/wt/backend/build-rel/tests/records/tst_Payload")
set_tests_properties([=[tst_Payload]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/records/CMakeLists.txt;3;marlowfin_add_test;/work/wt/backend/tests/records/CMakeLists.txt;0;")
add_test([=[tst_SourcesTablePayload]=] "/work/wt/backend/build-rel/tests/records/tst_SourcesTablePayload")
set_tests_properties([=[tst_SourcesTablePayload]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/records/CMakeLists.txt;4;marlowfin_add_test;/work/wt/backend/tests/records/CMakeLists.txt;0;")
add_test([=[tst_DashboardChart]=] "/work/wt/backend/build-rel/tests/records/tst_DashboardChart")
set_tests_properties([=[tst_DashboardChart]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/records/CMakeLists.txt;5;marlowfin_add_test;/work/wt/backend/tests/records/CMakeLists.txt;0;")
add_test([=[tst_AlertRecords]=] "/work/wt/backend/build-rel/tests/records/tst_AlertRecords")
set_tests_properties([=[tst_AlertRecords]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/backend/tests/CMakeLists.txt;7;add_test;/work/wt/backend/tests/records/CMakeLists.txt;6;marlowfin_add_test;/work/wt/backend/tests/records/CMakeLists.txt;0;")
