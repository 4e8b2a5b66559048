tests/support/marlowfin_test_support_autogen/timestamp: \
  /work/wt/backend/tests/support/CMakeLists.txt \
  /work/wt/backend/tests/support/SandboxProcess.cpp \
  /work/wt/backend/tests/support/SandboxProcess.h \
  /usr/bin/cmake
