# CMake generated Testfile for 
# Source directory: /work/wt/backend/src
# Build directory: /work/wt/backend/build-rel/src
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("records")
subdirs("state")
subdirs("backend")
subdirs("platform")
subdirs("views")
subdirs("app")
