# CMake generated Testfile for 
# Source directory: /work/wt/backend/src/views
# Build directory: /work/wt/backend/build-rel/src/views
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
