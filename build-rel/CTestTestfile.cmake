# CMake generated Testfile for 
# Source directory: /work/wt/backend
# Build directory: /work/wt/backend/build-rel
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("src")
subdirs("sandbox")
subdirs("tests")
subdirs("bench")
