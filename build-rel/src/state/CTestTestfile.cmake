# CMake generated Testfile for 
# Source directory: /work/wt/backend/src/state
# Build directory: /work/wt/backend/build-rel/src/state
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
