# CMake generated Testfile for 
# Source directory: /work/wt/backend/tests/support
# Build directory: /work/wt/backend/build-rel/tests/support
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
